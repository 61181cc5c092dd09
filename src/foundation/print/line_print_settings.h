#pragma once

// Settings of line printing (TDRUK): the output, port, density, Polish-letter
// coding, page division, buffering and margins, kept in the settings file
// under SOFTWARE\KO\DRUK as the original kept them in the user's registry.

#include <QString>
#include <QStringView>

namespace tmr {

// Output of line printing.
enum TTypWydruku : int {
    drWINDOWS = 0,   // the printer, drawn through the report layer
    drDOS = 1,       // a port: raw text with printer control codes
    drEKSPORT = 2,   // the text export file (headers and rules left out)
    drBW = 3,        // the raw text file "Bez wycinania" (every line)
};

// Port of drDOS output.
enum TPort : int { drLPT1 = 0, drLPT2 = 1, drLPT3 = 2 };

// Export file kind; only drTXT is ever set.
enum TEKSPORT : int { drTXT = 0, drTXTb = 1 };

// Print density: from the line prefixes, or one for every line.
enum TRODZAJ : int { drAUTO = 0, drGESTY = 1, drNORMALNY = 2, drROZSZCZELONY = 3 };

// Polish-letter coding of port and file output, shown as "brak", "MAZOVIA",
// "LATIN" (code page 852) and "WINDOWS" (Windows-1250 unchanged).
enum TPL : int { drBRAK = 0, drMAZOWIA = 1, drLATIN = 2, drLATIN852 = 3 };

// The stored settings of line printing.
struct LinePrintSettings
{
    TTypWydruku TypWydruku = drWINDOWS;
    TPort Port = drLPT1;
    TRODZAJ Rodzaj = drAUTO;
    TPL Pl = drBRAK;
    bool Podzial = false;
    bool Bufor = false;      // true: direct output, false: the preview buffer
    int MarL = 0;
    int MarG = 0;
    int MaxLiniaDOS = 70;

    bool operator==(const LinePrintSettings &) const = default;
};

// The stored settings. The values are read as a set: when any of them is
// missing or not a whole number, every value takes its default. A value
// outside its range takes its own default; a page length under 10 becomes 70.
LinePrintSettings loadLinePrintSettings();

// Writes all ten values ("DREKSPORT" always 0); false when the settings file
// could not be written.
bool saveLinePrintSettings(const LinePrintSettings &settings);

// The number typed into a margin or page-length field: blanks removed, read
// as a whole number; anything unreadable or negative gives 0.
int marginFieldValue(const QString &text);

} // namespace tmr
