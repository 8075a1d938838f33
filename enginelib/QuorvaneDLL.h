/* The C interface of the engine library libQuorvaneDLL.so: distribution functions, fitting,
 * language texts and the engine's windows for a host that loads the library at run time.
 *
 * Calling convention: every function is a plain C function returning int. The Windows build of
 * this interface used __stdcall; Linux has no such convention, so QV_API carries no calling
 * convention here and all functions, the host's callbacks included, use the platform's C
 * convention.
 *
 * Return codes, the same for every function:
 *    0  success
 *   -1  failure: an exception was caught, the host's data were refused, a text buffer is too
 *       small or a pointer is null, the function code is not supported, or a call that needs
 *       windows (qvSetAppHandle(0), qvInitialize, qvMessageInfo) found no window system that it
 *       can start, or a host's own Qt application object that cannot hold windows
 *   -2  qvInitialize while the library is initialised
 *   -3  a command (qvFinalize, qvCmdFit ... qvCmdHelpAbout) before qvInitialize
 *   -7  qvCmdFit with fewer than five values
 *
 * Calling order: load the library (at its first call it reads the user's language, the saved
 * general options and the fitting options' estimation limits from the settings store, once, and
 * never writes the language back; the output precision applies to the texts and the limits to the
 * fits with windows or without), optionally call the
 * setters (any time, any
 * order), qvInitialize, any number of commands, fits, evaluations and text requests, qvFinalize,
 * unload. The setters, qvGetLangStr, qvMessageInfo, qvDistFit, qvDistFunc and qvGetDistFuncInfo
 * work without qvInitialize.
 *
 * Unloading: until Qt has run in the library, an unload leaves nothing behind and the next load
 * starts afresh. Once it has run (qvInitialize, qvSetAppHandle(0) or qvMessageInfo), Qt holds
 * pointers into the library, so the library stays in the process until the process ends and an
 * unload by the host changes nothing. A later load in the same process finds the library as it
 * was left: after qvFinalize it initialises afresh; without qvFinalize it is still initialised,
 * so qvInitialize answers -2 and the commands work with the windows, options and registered
 * callbacks of before (the language stays the one read at the first load). Call qvFinalize
 * before unloading to free the windows.
 *
 * Threads: call everything from the host's user-interface thread; the library creates no thread.
 * Windows are shown modally inside the calls that show them; a process without a Qt application
 * gets one from the library at the first call that needs it. The library makes one only on a
 * platform that starts with a screen: the first candidate of QT_QPA_PLATFORM (read as Qt reads
 * it: letter case does not count, blanks do) whose trial start gives one, or without it X11 where
 * the X server of DISPLAY accepts a connection, else Wayland where the compositor of
 * WAYLAND_DISPLAY does. Qt ends a process whose platform fails to start, so the trial start runs
 * in a child process that the library forks, once per platform in the process, and waits for.
 * A host that is itself a Qt program must have made a QApplication with a screen: under a
 * QCoreApplication or a QGuiApplication no window can exist. Without a window system that way
 * the calls that need windows answer -1 (the commands then -3, as qvInitialize did not succeed)
 * and every other call works.
 *
 * Texts are UTF-8 strings ended by NUL; the library only writes into the host's buffers.
 * The ordinals of the Windows build become the order of the declarations below.
 */
#ifndef QUORVANE_DLL_H
#define QUORVANE_DLL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QV_BUILDING_DLL)
#define QV_API __attribute__((visibility("default")))
#else
#define QV_API
#endif

/* Size of each text buffer of qvGetDistFuncInfo, and the most arguments it describes. */
#define QV_INFO_TEXT_SIZE 256
#define QV_INFO_MAX_ARGS 7

/* Host callbacks: the user pointer given to the setter comes first. A null function
 * unregisters the callback. */
typedef void (*qvSetRandomDataFunc)(void* user, int destination, int count, double* values);
typedef void (*qvGetRandomDataInfoFunc)(void* user, int* tableAvailable, int* rowLimit);
typedef void (*qvSetEnabledFunc)(void* user, int enabled);
typedef void (*qvProgressResetFunc)(void* user);
typedef void (*qvProgressInitFunc)(void* user, const char* stage, const char* detail);
typedef void (*qvProgressDoneFunc)(void* user);
typedef void (*qvProgressUpdateFunc)(void* user, int percent);
typedef void (*qvProgressCanceledFunc)(void* user, int* canceled);

/* 1. The host's main window (a native window id) becomes the owner of the library's windows; 0
 *    gives the library a window of its own. Once the library has a window of its own, a later
 *    host window changes nothing. */
QV_API int qvSetAppHandle(intptr_t handle);
/* 2. The help file name: the help pages are read from help/html/ in the folder that holds it.
 *    Null makes it empty, and every help request then shows a warning. */
QV_API int qvSetHelpFName(const char* name);
/* 3. The decimal separator of the numbers that the library writes as text: fitted distribution
 *    texts and random numbers for the clipboard and files ('.' at load). Only '.' and ',' keep
 *    a distribution text readable by qvDistFunc; any other answers -1 and changes nothing. */
QV_API int qvSetDecimalSeparator(char separator);
/* 4. Receives a complete random sample for a table: destination 1 the current table, 2 a new
 *    table; the values are the drawn numbers with all their digits (only the clipboard and file
 *    texts are written with 15 significant digits); they belong to the library and are valid
 *    during the call. */
QV_API int qvSetOnSetRandomData(qvSetRandomDataFunc func, void* user);
/* 5. Asked when the random-number window opens: whether a current table exists (preset 1) and
 *    the most rows a table takes (preset 0, no limit). */
QV_API int qvSetOnGetRandomDataInfo(qvGetRandomDataInfoFunc func, void* user);
/* 6. Asked to disable (0) or enable (1) the host's input while the progress window shows and no
 *    library window can be disabled instead. */
QV_API int qvSetOnSetEnabled(qvSetEnabledFunc func, void* user);
/* 7 to 11. Progress of qvDistFit: reset before the fit, init (stage and detail, either may be
 *    null), update (percent 0 to 100, when the whole percent grows), done (once, after the fit),
 *    canceled (write non-zero into the preset 0 to stop the fit). */
QV_API int qvSetOnProgressReset(qvProgressResetFunc func, void* user);
QV_API int qvSetOnProgressInit(qvProgressInitFunc func, void* user);
QV_API int qvSetOnProgressDone(qvProgressDoneFunc func, void* user);
QV_API int qvSetOnProgressUpdate(qvProgressUpdateFunc func, void* user);
QV_API int qvSetOnProgressCanceled(qvProgressCanceledFunc func, void* user);
/* 12. The text of (section, key) in the current language, empty when there is none. -1 when
 *     bufferLength is below the text's length + 1: the first bufferLength bytes are zeroed. */
QV_API int qvGetLangStr(const char* section, const char* key, char* buffer, int bufferLength);
/* 13. Seeds the random numbers from the clock, then creates the windows. -2 when already
 *     initialised; -1 without a window system, the random numbers seeded all the same. */
QV_API int qvInitialize(void);
/* 14. Frees the windows. -3 when not initialised. */
QV_API int qvFinalize(void);
/* 19. An information box with the text, and a Help button for a non-zero help context (a
 *     catalogue id: its distribution help page). -1 without a window system. */
QV_API int qvMessageInfo(const char* text, int helpContext);
/* 21. Fits the distributions chosen in the fitting options to the sample and shows the results
 *     window until the user closes it. dataType 1 continuous, 2 discrete; weightMode 1 plain
 *     values, 2 weighted (weights: densities for continuous, counts for discrete data). */
QV_API int qvCmdFit(int dataType, int weightMode, int count, double* values, double* weights);
/* 22 to 29. The distribution viewer, random numbers, fitting options, general options, help
 *     contents, support page, home page and About window. */
QV_API int qvCmdAssist(void);
QV_API int qvCmdRand(void);
QV_API int qvCmdOptionsFitting(void);
QV_API int qvCmdOptionsGeneral(void);
QV_API int qvCmdHelpContents(void);
QV_API int qvCmdHelpSupport(void);
QV_API int qvCmdHelpVisitSite(void);
QV_API int qvCmdHelpAbout(void);
/* 31. Fits the family of the short code (exact, letter case included) to count values, with the
 *     parameters fixed by options ("gamma=0; beta=2", may be null or empty; items that are empty
 *     or made only of blanks and control characters are skipped). 0: out receives the fitted
 *     distribution text ("Weibull(1.5; 2; 0)", numbers with the decimal separator of
 *     qvSetDecimalSeparator) or a message, cut to the whole UTF-8 characters that fit in
 *     outLength - 1 bytes and ended by NUL. -1 when out is null or outLength is below 1 (nothing
 *     is written then). The text writes each parameter at the output precision (that of the
 *     general options as the desktop program or qvCmdOptionsGeneral saved them, 5 significant
 *     digits until one saves another), rounded to nearest, except an end of the support: a lower end is rounded down and an upper end (or a
 *     width from the lower end as written) up, so that the text holds every value of the sample
 *     it was fitted to. Where an end is made by several parameters (the upper end of a
 *     generalized Pareto with a negative shape), the distribution read back from the text must
 *     hold the whole support of the fitted one: the fewest of the other parameters are rounded
 *     the other way; where no such choice holds it, the parameters that place an end take one
 *     more digit at a time, then all parameters do, up to 17 significant digits. Where the
 *     distribution read back from the text gives the sample a mean log-likelihood more than
 *     0.001 per value below the fitted one, the one parameter that holds it with the fewest
 *     extra digits takes them, or else all parameters take one more digit at a time, up to 17.
 *     Where no text of up to 17 significant digits holds both, each parameter is written as the
 *     shortest text that reads back as its fitted value. Whole parameters (counts, populations)
 *     are written as whole numbers at any size. */
QV_API int qvDistFit(const char* shortCode, int count, double* data, const char* options, char* out,
                     int outLength);
/* 32. One function of the distribution text ("Exp(1.5)") into *result: 3 mean, 6 variance,
 *     7 standard deviation, 8 skewness, 9 excess kurtosis, 13 mode, 14 density, 15 distribution
 *     function, 16 survival, 17 hazard, 18 cumulative hazard (x the point), 19 quantile (x the
 *     probability), 20 a random number. -1 with *result 0 on any failure, a value beyond the range
 *     of a double among them. */
QV_API int qvDistFunc(int functionCode, const char* distText, double x, double* result);
/* 33. The texts to register one worksheet function: distIndex 0 to 56 the family of catalogue
 *     id distIndex + 1, any other index the generic function ("DistCdf", "DistFit" for code 21).
 *     name, argNames[i], argHelps[i] and description receive whole texts: each buffer must hold
 *     QV_INFO_TEXT_SIZE bytes, and argNames and argHelps QV_INFO_MAX_ARGS buffers. -1 when the
 *     function code is not offered, a pointer is null, or a text would not fit (nothing is
 *     written then). */
QV_API int qvGetDistFuncInfo(int distIndex, int functionCode, char* name, int* argCount, char** argNames,
                             char** argHelps, char* description, int* helpId);

#ifdef __cplusplus
}
#endif

#endif
