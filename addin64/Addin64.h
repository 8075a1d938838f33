// The 64-bit add-in's life in the host: its two automation objects, its language texts, the
// host's separators and help path, and the preparation of the outside server before each call.
#pragma once

#include <cstdint>
#include <string>

#include "addin64/QuorvaneCom.h"
#include "hosted/QuorvaneXL.h"

namespace QuorvaneXL64 {

class QuorvaneEventHandler;

// The outside server and the automation library's object; null when their creation failed.
extern IQuorvane* pQuorvane;
extern IQuorvaneXL* pQuorvaneXL;
// The server's event sink, made by the first initQuorvaneCOM.
extern QuorvaneEventHandler* pQuorvaneEventHandler;
// The host's main window.
extern std::intptr_t appHandle;
extern const std::string addinName;
extern const std::string STR_HELP_FNAME;
extern std::string helpFilePath;
// Nonzero when the host is version 12 or later; set by the registration.
extern int xlVer12;

// Language texts from the server, fetched when the objects are created.
extern std::string STR_DENSITY;
extern std::string STR_COUNT;
extern std::string STR_X_VALUES;
extern std::string STR_X_VAL;
extern std::string STR_COUNT_VAL;
extern std::string STR_DENSITY_VAL;
extern std::string STR_ERR_SAMPLE_SIZE;
extern std::string STR_SPEC_SINGLE_COL;
extern std::string STR_SAMPLE_DATA;
extern std::string STR_DIFF_FIELD;
extern std::string STR_INV_OPTIONS;
extern std::string STR_INV_INPUT_DATA;
extern std::string STR_ERR_ROW_RANGES;

// The server's language text; empty without a server.
std::string getLangStr(const char* section, const char* key);
void applyLang();
// A server text with its one "%s" replaced by value; nothing else in it is read as a format.
std::string SubstitutePlaceholder(const std::string& text, const std::string& value);
// Hands the server the host's main window, readies it, and connects the event sink once.
void initQuorvaneCOM();
// Creates the two objects once per open and fetches the language texts.
void CreateAutomationObjects();
// Disconnects and frees the sink, finalises and releases the server, releases the library's
// object.
void ReleaseAutomationObjects();

// Shows a text to the user: through the server, else in the host's own alert.
void messageInfo(const std::string& text);

// The text of a BSTR that the server returned (null reads as empty); frees it.
std::string TakeBstr(BSTR text);

}  // namespace QuorvaneXL64
