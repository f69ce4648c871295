#include "linux/settings/autostart_file.h"

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QTextStream>

namespace {

constexpr char kFileName[] = "sonaro.desktop";

std::string EnvOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsExecReserved(char c)
{
    // Reserved characters of the Exec key (plus blanks): an argument
    // holding one must be quoted.
    static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
    return kReserved.find(c) != std::string::npos;
}

// The string-value escapes every key's value goes through when read.
std::string EscapeStringValue(const std::string& value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool IsTrueValue(const QString& value)
{
    return value.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

std::string AutostartFilePath()
{
    std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
    // A relative XDG path is invalid and must be ignored.
    if (config.empty() || config[0] != '/') {
        const std::string home = EnvOrEmpty("HOME");
        if (home.empty())
            return std::string();
        config = home + "/.config";
    }
    return config + "/autostart/" + kFileName;
}

std::string QuoteExecArgument(const std::string& argument)
{
    bool needsQuotes = argument.empty();
    for (char c : argument)
        needsQuotes = needsQuotes || IsExecReserved(c);
    std::string quoted;
    if (needsQuotes)
        quoted += '"';
    for (char c : argument) {
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\'))
            quoted += '\\';
        quoted += c;
        // A literal percent sign would start a field code.
        if (c == '%')
            quoted += '%';
    }
    if (needsQuotes)
        quoted += '"';
    return EscapeStringValue(quoted);
}

std::string BuildAutostartEntry(const std::string& binaryPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Sonaro\n"
           "Comment=Change the volume with the mouse wheel\n"
           "Icon=sonaro\n"
           "Exec=" + QuoteExecArgument(binaryPath) + " " + kAutorunOption + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool IsAutostartEnabled()
{
    const std::string path = AutostartFilePath();
    QFile file(QString::fromStdString(path));
    if (path.empty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("Hidden") && IsTrueValue(value))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && !IsTrueValue(value))
            return false;
    }
    return true;
}

bool SetAutostart(bool enable, const std::string& binaryPath)
{
    const std::string path = AutostartFilePath();
    if (path.empty())
        return false;
    const QString filePath = QString::fromStdString(path);
    if (!enable)
        return !QFile::exists(filePath) || QFile::remove(filePath);
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return false;
    // Written beside the old file and renamed over it: a crash never leaves
    // half an entry behind.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string entry = BuildAutostartEntry(binaryPath);
    if (file.write(entry.data(), static_cast<qint64>(entry.size())) != static_cast<qint64>(entry.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
