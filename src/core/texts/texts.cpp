/*
 * Holds every user-visible text as an English/German pair in five tables, one per id range
 * declared in texts.h, and returns one string of a pair for an id and a language. LookUpText finds
 * the range that holds the id and subtracts that range's first id to index its table, and Pick
 * chooses the column. The static_asserts tie each table's length to its range, so an id added
 * without a row, or a row without an id, stops the build. The returned pointers point to static
 * wide literals and stay valid for the whole process.
 */
#include "core/texts/texts.h"

namespace {

// One row of a table. Every row shown holds two literals, so Pick can return either string without
// a check.
struct TextPair {
    // Shown for TextLanguage::English and for any value other than German.
    const wchar_t* english;
    // Each German entry is its own literal, even where it reads the same as the English one, as
    // with the volume label.
    const wchar_t* german;
};

// Index 0 is text 1. Escapes keep the letters outside ASCII independent of
// the file's encoding. The German store text keeps its two full stops: it is
// the text the program has always shown.
constexpr TextPair kTexts[] = {
    {L"English (USA)", L"Deutsch (Deutschland)"},
    {L"Volume: %3.0f%%", L"Volume: %3.0f%%"},
    {L"Settings...", L"Einstellungen..."},
    {L"Current Volume:   %3.0f%%", L"Aktuelle Lautst\u00e4rke:   %3.0f%%"},
    {L"Info about Sonaro", L"Info \u00fcber Sonaro"},
    {L"Orvane Software on the Web", L"Orvane Software im Web"},
    {L"Exit Sonaro", L"Sonaro beenden"},
    {L"Sonaro is already running.", L"Sonaro l\u00e4uft bereits."},
    {L"Sonaro is already running on this system. You can change the Sonaro settings using the icon in the "
     L"notification area.",
     L"Sonaro l\u00e4uft bereits auf dem System. Benutzen Sie das Sonaro Tray Icon, um die Einstellungen zu \u00e4ndern."},
    {L"Sonaro has encountered a problem.", L"Sonaro hat ein Problem festgestellt."},
    {L"Sonaro cannot access the registry to load and safe options.",
     L"Sonaro konnte nicht auf die Registrierung zugreifen, um Einstellungen zu laden oder zu speichern.."},
    {L"https://www.orvane.example/en/info/legal/termsofuse/", L"https://www.orvane.example/de/info/legal/termsofuse/"},
};

// With kFirst 1 and kLast 12, the table must hold exactly 12 rows. Row order is id order, so a row
// inserted in the middle shifts every later id.
static_assert(sizeof kTexts / sizeof kTexts[0] == text::kLast - text::kFirst + 1, "one entry per text id");

// Index 0 is text 101. The settings dialog's texts are the Windows dialog's,
// but for the logon box, which says "when I log in" here. "&" marks the
// Alt+letter of a check box or button (the Windows templates carry the same):
// no two alike in one dialog.
constexpr TextPair kLinuxTexts[] = {
    {L"Sonaro cannot read or save its options: its settings file cannot be written.",
     L"Sonaro kann seine Einstellungen nicht laden oder speichern: Die Einstellungsdatei l\u00e4sst sich nicht "
     L"schreiben."},
    {L"Sonaro Settings", L"Sonaro Einstellungen"},
    {L"Sonaro allows you to change the volume using the mouse wheel or the keyboard.",
     L"Mit Sonaro k\u00f6nnen Sie die Lautst\u00e4rke anpassen, indem Sie die Tastatur oder Maus benutzen."},
    {L"General", L"Allgemein"},
    {L"With Sonaro you can change the sound volume using both the keyboard and the mouse wheel.",
     L"W\u00e4hlen Sie die Eingabemethoden aus, auf dem Sonaro reagieren soll."},
    {L"Use &Mouse Wheel", L"&Mausrad"},
    {L"Use &Up and Down Keys", L"&Pfeiltasten 'Auf' und 'Ab'"},
    {L"Hotkeys", L"Hotkeys"},
    {L"Sonaro will only react to these actions if the following combination of keys is also pressed:",
     L"W\u00e4hlen Sie die Tastenkombination, mit der Sonaro aktiviert werden soll."},
    {L"C&trl", L"S&trg"},
    {L"&Alt", L"A&lt"},
    {L"&Shift", L"&Shift"},
    {L"Miscellaneous", L"Weitere Einstellungen"},
    {L"Start Sonaro when I &log in", L"Sonaro sta&rten, wenn ich mich anmelde"},
    {L"Show &Notification when Volume changes", L"&Benachrichtigen, wenn Lautst\u00e4rke ge\u00e4ndert wird"},
    {L"Language Settings", L"Spracheinstellungen"},
    {L"&OK", L"&OK"},
    {L"&Cancel", L"&Abbrechen"},
    {L"Terms of Use", L"Nutzungsbedingungen"},
    {L"Developed by Orvane Software", L"Entwickelt von Orvane Software"},
    {L"Choose the language of %1:", L"W\u00e4hlen Sie die Sprache f\u00fcr %1:"},
    {L"The new language applies to every window opened from now on.",
     L"Die neue Sprache gilt f\u00fcr alle Fenster, die danach ge\u00f6ffnet werden."},
    {L"Sonaro cannot read the mouse wheel on this Wayland desktop.\n\n"
     L"The way to change the volume here: in your desktop's keyboard settings, bind two keys or "
     L"mouse buttons to the commands \"sonaro --step up\" and \"sonaro --step down\". The running "
     L"Sonaro makes each step and shows it.\n\n"
     L"For Ctrl+Alt and the wheel themselves, Sonaro would need the input devices in /dev/input, "
     L"which the group \"input\" opens. That group is not for Sonaro alone: every program you "
     L"run, in every session (remote logins too), could then read every keystroke, passwords "
     L"included, and send input of its own, and it stays after Sonaro is removed. If you accept "
     L"that: sudo usermod -aG input $USER, then log out and in again.",
     L"Sonaro kann das Mausrad auf dieser Wayland-Arbeitsfl\u00E4che nicht lesen.\n\n"
     L"So \u00E4ndern Sie die Lautst\u00E4rke hier: Legen Sie in den Tastatureinstellungen Ihrer "
     L"Arbeitsumgebung zwei Tasten oder Maustasten auf die Befehle \u201Esonaro --step up\u201C "
     L"und \u201Esonaro --step down\u201C. Das laufende Sonaro f\u00FChrt jeden Schritt aus und "
     L"zeigt ihn an.\n\n"
     L"F\u00FCr Strg+Alt und das Mausrad selbst br\u00E4uchte Sonaro die Eingabeger\u00E4te unter "
     L"/dev/input, die die Gruppe \u201Einput\u201C \u00F6ffnet. Diese Gruppe gilt nicht nur "
     L"f\u00FCr Sonaro: Jedes Programm, das Sie starten, k\u00F6nnte dann in jeder Sitzung (auch "
     L"bei Anmeldungen aus der Ferne) jeden Tastendruck lesen, Passw\u00F6rter eingeschlossen, "
     L"und selbst Eingaben senden, und die Mitgliedschaft bleibt, auch wenn Sonaro entfernt ist. "
     L"Wenn Sie das hinnehmen: sudo usermod -aG input $USER, danach ab- und wieder anmelden."},
    {L"Sonaro finds neither an X server with XInput 2.2 nor input devices in /dev/input, so it "
     L"cannot read the mouse wheel.\n\n"
     L"Bind keys or mouse buttons in your desktop's settings to the commands "
     L"\"sonaro --step up\" and \"sonaro --step down\".",
     L"Sonaro findet weder einen X-Server mit XInput 2.2 noch Eingabeger\u00E4te unter /dev/input "
     L"und kann das Mausrad daher nicht lesen.\n\n"
     L"Legen Sie in Ihrer Arbeitsumgebung Tasten oder Maustasten auf die Befehle "
     L"\u201Esonaro --step up\u201C und \u201Esonaro --step down\u201C."},
    {L"Sonaro stopped because of an error.", L"Sonaro wurde wegen eines Fehlers beendet."},
    {L"A report of the error was saved in:", L"Ein Bericht \u00fcber den Fehler wurde gespeichert in:"},
    {L"A report of the error could not be saved.",
     L"Ein Bericht \u00fcber den Fehler konnte nicht gespeichert werden."},
};

// Ids 101 to 127 need 27 rows. The gap from 13 to 100 has no table, so those ids fall through to
// the empty text.
static_assert(sizeof kLinuxTexts / sizeof kLinuxTexts[0] == text::kLinuxLast - text::kLinuxFirst + 1,
              "one entry per Linux text id");

// Settings that cannot be saved (Linux): index 0 is text::kSaveFirst.
constexpr TextPair kSaveTexts[] = {
    {L"Sonaro cannot save this setting.", L"Sonaro kann diese Einstellung nicht speichern."},
    {L"The file below is not an ordinary file of yours in your home folder, or it is not Sonaro's own. Sonaro "
     L"leaves it untouched; the setting keeps its previous value.",
     L"Die unten genannte Datei ist keine gew\u00f6hnliche Datei von Ihnen in Ihrem Home-Ordner, oder sie stammt "
     L"nicht von Sonaro. Sonaro l\u00e4sst sie unver\u00e4ndert; die Einstellung beh\u00e4lt ihren bisherigen Wert."},
    {L"The file below could not be written: its folder may be read-only or the disk full. The setting keeps its "
     L"previous value.",
     L"Die unten genannte Datei konnte nicht geschrieben werden: Ihr Ordner ist vielleicht schreibgesch\u00fctzt "
     L"oder der Datentr\u00e4ger voll. Die Einstellung beh\u00e4lt ihren bisherigen Wert."},
};

// Ids 130 to 132 need three rows: one headline and two reasons why a setting was not saved.
static_assert(sizeof kSaveTexts / sizeof kSaveTexts[0] == text::kSaveLast - text::kSaveFirst + 1,
              "one entry per text id");

// A muted sink (Linux): index 0 is text::kMuteFirst.
constexpr TextPair kMuteTexts[] = {
    {L"Muted", L"Stumm"},
};

// A range of one id, 150, kept in the same first/last form so that LookUpText treats it like the
// others.
static_assert(sizeof kMuteTexts / sizeof kMuteTexts[0] == text::kMuteLast - text::kMuteFirst + 1,
              "one entry per text id");

// The gestures (Linux): index 0 is text::kGestureFirst.
constexpr TextPair kGestureTexts[] = {
    {L"Change the volume with the wheel over the &icon", L"Lautst\u00e4rke mit dem Mausrad \u00fcber dem Symbol \u00e4&ndern"},
    {L"Mute", L"Stumm"},
    {L"Add Shift to change only the &program under the pointer",
     L"Mit &Umschalt nur das Programm unter dem Mauszeiger \u00e4ndern"},
    {L"(off while the combination includes Shift)", L"(aus, solange die Kombination Umschalt enth\u00e4lt)"},
    {L"No sound from this window", L"Dieses Fenster gibt keinen Ton aus"},
};

// Ids 160 to 164 need five rows. Ids 133 to 149 and 151 to 159 belong to no range.
static_assert(sizeof kGestureTexts / sizeof kGestureTexts[0] == text::kGestureLast - text::kGestureFirst + 1,
              "one entry per text id");

// Chooses the column: German only for TextLanguage::German, English for every other value.
const wchar_t* Pick(const TextPair& pair, TextLanguage language)
{
    // Returns the stored pointer itself, so every call for one id and language returns the same
    // address.
    return language == TextLanguage::German ? pair.german : pair.english;
}

} // namespace

// Tests the ranges in ascending order. Since they do not overlap, at most one matches, and the
// order only decides how many comparisons a high id costs.
const wchar_t* LookUpText(TextLanguage language, int id)
{
    // Both bounds are inclusive: id 12 gives kTexts[11], while id 13 fails here and goes on to the
    // later tests.
    if (id >= text::kFirst && id <= text::kLast)
        return Pick(kTexts[id - text::kFirst], language);
    // Example: id 116 gives index 116 - 101 = 15, the language settings row.
    if (id >= text::kLinuxFirst && id <= text::kLinuxLast)
        return Pick(kLinuxTexts[id - text::kLinuxFirst], language);
    // Example: id 131 gives index 1, the first reason.
    if (id >= text::kSaveFirst && id <= text::kSaveLast)
        return Pick(kSaveTexts[id - text::kSaveFirst], language);
    // Only id 150 passes, and it always gives index 0.
    if (id >= text::kMuteFirst && id <= text::kMuteLast)
        return Pick(kMuteTexts[id - text::kMuteFirst], language);
    // Example: id 162 gives index 162 - 160 = 2, the Shift-for-the-program check box.
    if (id >= text::kGestureFirst && id <= text::kGestureLast)
        return Pick(kGestureTexts[id - text::kGestureFirst], language);
    // Any id outside the five ranges, including 0, negative ids and the gaps between ranges, gets
    // an empty literal rather than null, so callers need not test for null.
    return L"";
}
