// The manual page and the program's usage text name the same options, and
// the page's header the program's version: a new option or a renamed one
// fails here until sonaro.1 follows.
#include "linux/app/app_identity.h"
#include "linux/app/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string ReadManPage()
{
    std::ifstream file(SONARO_MAN_PAGE);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text of the section from ".SH name" to the next ".SH".
std::string Section(const std::string& page, const std::string& name)
{
    const std::string heading = "\n.SH " + name + "\n";
    const size_t start = page.find(heading);
    if (start == std::string::npos)
        return {};
    const size_t end = page.find("\n.SH ", start + heading.size());
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Every "--name" in a text; in troff source the dashes are written "\-\-".
std::set<std::string> Options(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        names.insert("--" + (*it)[1].str());
    return names;
}

const std::regex kPlainOption(R"(--([a-z][a-z-]*))");
const std::regex kTroffOption(R"(\\-\\-([a-z][a-z\\-]*[a-z]))");

} // namespace

TEST(ManPage, SynopsisAndOptionsNameExactlyTheUsageTextsOptions)
{
    const std::string page = ReadManPage();
    ASSERT_FALSE(page.empty()) << SONARO_MAN_PAGE;
    const std::set<std::string> usage = Options(UsageText(), kPlainOption);
    ASSERT_FALSE(usage.empty()) << UsageText();

    std::set<std::string> synopsis = Options(Section(page, "SYNOPSIS"), kTroffOption);
    std::set<std::string> options = Options(Section(page, "OPTIONS"), kTroffOption);
    // "\-" inside a name ("--crash\-notice") reads back as "--crash\-notice".
    for (auto* names : {&synopsis, &options}) {
        std::set<std::string> plain;
        for (std::string name : *names)
            plain.insert(std::regex_replace(name, std::regex(R"(\\-)"), "-"));
        *names = plain;
    }
    EXPECT_EQ(synopsis, usage) << "SYNOPSIS of " << SONARO_MAN_PAGE << " against: " << UsageText();
    EXPECT_EQ(options, usage) << "OPTIONS of " << SONARO_MAN_PAGE << " against: " << UsageText();
}

TEST(ManPage, HeaderCarriesTheProgramsVersion)
{
    const std::string page = ReadManPage();
    const std::string version = std::string("\"Sonaro ") + app::kVersion + "\"";
    const size_t header = page.find("\n.TH SONARO 1 ");
    ASSERT_NE(header, std::string::npos);
    const std::string line = page.substr(header + 1, page.find('\n', header + 1) - header - 1);
    EXPECT_NE(line.find(version), std::string::npos) << line;
}
