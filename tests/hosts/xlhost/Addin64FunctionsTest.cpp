#include "tests/hosts/xlhost/Addin64Test.h"
