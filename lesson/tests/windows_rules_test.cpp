// The Windows launcher's decisions that need no Windows call: which reparse points it takes
// for links, how it takes a path's forms apart, which profiles are the class's, and how a
// hint's path is quoted for the command prompt.
#include "windows_rules.h"

#include <gtest/gtest.h>

namespace {

struct Tag {
    const char* what;
    std::uint32_t tag;
    bool link;
};

const Tag kTags[] = {
    {"junction", 0xA0000003, true},
    {"symbolic_link", 0xA000000C, true},
    {"cloud_placeholder", 0x9000001A, false},
    {"cloud_placeholder_of_a_folder", 0x9000F01A, false},
    {"deduplicated_file", 0x80000013, false},
    {"compressed_system_file", 0x80000017, false},
    {"store_app_alias", 0x8000001B, false},
};

class ReparseTag : public testing::TestWithParam<Tag> {};

TEST_P(ReparseTag, OnlyANameSurrogateIsALink)
{
    EXPECT_EQ(isLinkReparseTag(GetParam().tag), GetParam().link);
}

INSTANTIATE_TEST_SUITE_P(Windows, ReparseTag, testing::ValuesIn(kTags),
                         [](const auto& info) { return std::string(info.param.what); });

struct PathForm {
    const char* what;
    const wchar_t* path;
    const wchar_t* root; // nullptr: refused
    std::vector<std::wstring> names;
};

const PathForm kPathForms[] = {
    {"drive", LR"(C:\Users\maria\lezione-grix)", LR"(\\?\C:\)",
     {L"Users", L"maria", L"lezione-grix"}},
    {"drive_with_slashes_dots_and_a_last_separator", LR"(c:/Users\.\x\..\maria\\)", LR"(\\?\c:\)",
     {L"Users", L"maria"}},
    {"share", LR"(\\scuola-srv\studenti\maria\lezione-grix)", LR"(\\?\UNC\scuola-srv\studenti\)",
     {L"maria", L"lezione-grix"}},
    {"share_itself", LR"(\\scuola-srv\studenti\)", LR"(\\?\UNC\scuola-srv\studenti\)", {}},
    {"verbatim_drive", LR"(\\?\C:\Users\maria\)", LR"(\\?\C:\)", {L"Users", L"maria"}},
    {"verbatim_share", LR"(\\?\UNC\scuola-srv\studenti\maria)", LR"(\\?\UNC\scuola-srv\studenti\)",
     {L"maria"}},
    {"verbatim_volume", LR"(\\?\Volume{1b3c}\lezione-grix)", LR"(\\?\Volume{1b3c}\)",
     {L"lezione-grix"}},
    {"verbatim_keeps_a_slash_in_a_name", LR"(\\?\C:\a/b)", LR"(\\?\C:\)", {L"a/b"}},
    {"device_form_read_as_any_path", LR"(\\.\C:\a\..\maria)", LR"(\\?\C:\)", {L"maria"}},
    {"verbatim_dot_dot", LR"(\\?\C:\a\..\maria)", nullptr, {}},
    {"verbatim_empty_name", LR"(\\?\C:\a\\maria)", nullptr, {}},
    {"server_without_share", LR"(\\scuola-srv)", nullptr, {}},
    {"relative", LR"(lezione-grix)", nullptr, {}},
    {"drive_relative", LR"(C:lezione-grix)", nullptr, {}},
    {"root_of_the_current_drive", LR"(\lezione-grix)", nullptr, {}},
};

class WindowsPath : public testing::TestWithParam<PathForm> {};

TEST_P(WindowsPath, KeepsItsForm)
{
    const PathForm& form = GetParam();
    const std::optional<WindowsPathParts> parts = windowsPathParts(form.path);
    if (!form.root) {
        EXPECT_FALSE(parts.has_value());
        return;
    }
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->root, form.root);
    EXPECT_EQ(parts->names, form.names);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsPath, testing::ValuesIn(kPathForms),
                         [](const auto& info) { return std::string(info.param.what); });

struct Sid {
    const char* what;
    const wchar_t* sid;
    bool person;
};

const Sid kSids[] = {
    {"local_account", L"S-1-5-21-1004336348-1177238915-682003330-1001", true},
    {"domain_account", L"S-1-5-21-3623811015-3361044348-30300820-2613", true},
    {"cloud_directory_account", L"S-1-12-1-1111111111-2222222222-3333333333-4444444444", true},
    {"built_in_administrator", L"S-1-5-21-1004336348-1177238915-682003330-500", false},
    {"guest", L"S-1-5-21-1004336348-1177238915-682003330-501", false},
    {"profile_backup", L"S-1-5-21-1004336348-1177238915-682003330-1001.bak", false},
    {"local_system", L"S-1-5-18", false},
    {"network_service", L"S-1-5-20", false},
    {"service", L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", false},
    {"web_application_pool", L"S-1-5-82-3006700770-424185619-1745488364-794895919-4004696415",
     false},
    {"virtual_machine", L"S-1-5-83-1-1111-2222-3333-4444", false},
    {"number_too_long", L"S-1-5-21-1-2-3-100000000000", false},
};

class ProfileSid : public testing::TestWithParam<Sid> {};

TEST_P(ProfileSid, IsAPersonsOnlyForAPersonsAccount)
{
    EXPECT_EQ(isPersonSid(GetParam().sid), GetParam().person);
}

INSTANTIATE_TEST_SUITE_P(Windows, ProfileSid, testing::ValuesIn(kSids),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ProfileLabels, NameTheDomainOnlyWhereTwoShareAName)
{
    const std::vector<ProfileName> profiles = {
        {"S-1-5-21-1-1-1-1001", "AULA3", "studente"},
        {"S-1-5-21-2-2-2-1107", "SCUOLA", "Studente"},
        {"S-1-5-21-2-2-2-1108", "SCUOLA", "maria"},
        {"S-1-5-21-1-1-1-1002", "", "zeno"},
        {"S-1-5-21-3-3-3-1003", "", "zeno"},
    };
    const std::vector<std::string> expected = {
        "AULA3\\studente", "SCUOLA\\Studente", "maria",
        "zeno (S-1-5-21-1-1-1-1002)", "zeno (S-1-5-21-3-3-3-1003)"};
    EXPECT_EQ(profileLabels(profiles), expected);
}

struct Quoting {
    const char* what;
    const char* text;
    const char* quoted;
};

const Quoting kQuotings[] = {
    {"plain", R"(C:\Users\maria\lezione-grix)", R"(C:\Users\maria\lezione-grix)"},
    {"space", R"(C:\Users\Maria Rossi\lezione-grix)", R"("C:\Users\Maria Rossi\lezione-grix")"},
    {"percent", R"(C:\users\100%USERNAME%\lezione-grix)",
     R"("C:\users\100"%"USERNAME"%"\lezione-grix")"},
    {"percent_after_a_backslash_and_at_the_end", R"(C:\a\%x%)", R"("C:\a\\"%"x"%"")"},
    {"share_root_ending_in_a_backslash", R"(\\srv\a b\)", R"("\\srv\a b\\")"},
    {"ampersand_and_caret", R"(C:\R&D^1)", R"("C:\R&D^1")"},
    {"empty", "", R"("")"},
};

class CmdQuoting : public testing::TestWithParam<Quoting> {};

TEST_P(CmdQuoting, KeepsTheTextOneWordThatThePromptLeavesAlone)
{
    EXPECT_EQ(cmdQuoted(GetParam().text), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Windows, CmdQuoting, testing::ValuesIn(kQuotings),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
