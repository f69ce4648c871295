#include "linux/settings/language_choice.h"

#include <cwchar>
#include <vector>

#include <QLocale>

#include "core/settings/options.h"
#include "linux/settings/option_file.h"

TextLanguage ResolveLanguage(uint32_t stored, bool localeIsGerman)
{
    // The option file keeps no types: any value read counts as stored, and
    // the rule sends an unknown one to the locale.
    return TextLanguageOf(ResolveLanguageId(true, stored, localeIsGerman));
}

TextLanguage CurrentLanguage()
{
    // QLocale::system() follows LC_ALL, LC_MESSAGES and LANG like every
    // other program on the desktop.
    const bool localeIsGerman = QLocale::system().language() == QLocale::German;
    return ResolveLanguage(ReadOptionDWORD(lang::kOptionName, 0), localeIsGerman);
}

void StoreLanguage(TextLanguage language)
{
    WriteOptionDWORD(lang::kOptionName, LanguageId(language));
}

QString UiText(int id)
{
    return QString::fromWCharArray(LookUpText(CurrentLanguage(), id));
}

QString FormatLevelText(const wchar_t* format, double level, int capacity)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(capacity), L'\0');
    // glibc leaves a cut result unterminated and returns -1: cut and
    // terminate it ourselves, as the bounded formatter on Windows does.
    if (std::swprintf(buffer.data(), buffer.size(), format, level) < 0)
        buffer[buffer.size() - 1] = L'\0';
    return QString::fromWCharArray(buffer.data());
}
