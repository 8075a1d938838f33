// Marks the entry points that the add-in offers the host; everything else stays inside.
#pragma once

#define QV_XLL_EXPORT extern "C" __attribute__((visibility("default")))
