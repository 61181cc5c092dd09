/*
 * The module-library call: every call of a module library of the suite goes
 * through CallModule, by library name and export name.
 *
 * In front of every call stand two libraries of the suite a site may install:
 * the site-override library ORB_lokor, which may answer any export itself,
 * and the conversion library ORB_Pakor, which answers calls for libraries or
 * exports that are not present through its one entry PAKOR.
 *
 * Library names are given as the suite writes them ("TMR.DLL", "tmr",
 * "EXPORT_x.dll") and normalised to one form, "TMR.dll", which messages show.
 * Only the file on disk follows the platform: "ORB_" + that name is the file
 * libORB_<NAME>.so in the program's folder (moduleFilePath).
 *
 * The C part below is the conversion library's side of the contract, in the
 * style of foundation/records.h, so a library written in C can keep it.
 */
#pragma once

#include "foundation/records/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The conversion library's entry, exported as PAKOR: the two records, the
 * library the call was meant for and the export name as the caller passed it,
 * both NUL-terminated UTF-16 texts that live for the length of the call. The
 * library text is "lokor.dll" when the conversion library stands in for the
 * override library, else the normalised library name ("TMR.dll"). Returns
 * TMR_NOT_HANDLED (-99) when it did not handle the call. */
typedef int32_t (*Typ_PAKOR)(TmrRecord *system, TmrRecord *param,
                             const char16_t *library, const char16_t *exportName);

#ifdef __cplusplus
} /* extern "C" */

#include <QString>

namespace tmr {

// Calls the export `exportName` of the module library `name` with wSYSTEM,
// wPARAM and the application object, offering it first to the override and
// conversion libraries. Either name may be empty: without a name only the
// override and conversion libraries are asked; without an export the call is
// a probe, answering 0 when the library is available and -99 when not,
// without loading it. Returns the export's result, or -99 when nothing
// handled the call; with showError that failure is reported in a task-modal
// warning. directLookup looks the export up on every call instead of in the
// export cache; with it, letModuleRun lets the named library run as well when
// the override library left "0" in wPARAM slot 5.
// Main thread only. An exception thrown by an export reaches the caller.
int32_t CallModule(const QString &name, const QString &exportName, bool showError = false,
                   bool directLookup = false, bool letModuleRun = false);

// A library name that stays in the program's folder: no "/", "\\" or "..".
// CallModule answers any other name as a missing library (-99), so no name
// from wSYSTEM slot 43 or from a caller can load a file from elsewhere.
bool isPlainModuleName(const QString &name);

// Whether the file of the suite's module library is in the program's folder
// ("EKSPIMP" -> libORB_EKSPIMP.so): this distribution ships few of them.
bool isModuleInstalled(const QString &name);
// The warning for a call of a module that is not installed: its name, the
// Linux library file looked for and the export that is unavailable.
QString ModuleNotInstalledText(const QString &name, const QString &exportName);

// "tmr", "TMR.DLL", "Tmr.dll" -> "TMR.dll": upper case, ".DLL" appended when
// missing, the last four characters written ".dll".
QString NormaliseModuleName(const QString &name);

// The file on disk of a module library the suite names by its Windows file
// name: "ORB_TMR.dll" -> "<module folder>/libORB_TMR.so", "ORB_lokor.dll" ->
// "<module folder>/libORB_lokor.so". A trailing ".dll" (any case) becomes
// ".so", "lib" goes in front, the rest keeps its case.
QString moduleFilePath(const QString &windowsFileName);

// The folder module libraries are loaded from: the program's folder, unless
// setModuleDirectory named another one.
QString moduleDirectory();
// Points the loader at another folder (tests load libraries they built into a
// folder of their own); an empty text restores the program's folder. Takes
// effect for libraries not tried yet.
void setModuleDirectory(const QString &directory);

} // namespace tmr

#endif /* __cplusplus */
