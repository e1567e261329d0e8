// The Windows launcher's decisions that need no Windows call: which reparse points it takes
// for links and which volume mounted in a folder it follows, how it takes a path's forms
// apart, which profiles are the class's and a group's, and how a hint's path is quoted for
// the command prompt.
#include "windows_rules.h"

#include <gtest/gtest.h>

namespace {

// A row pairs a reparse tag with the answer isLinkReparseTag must give for it. The tables below
// are built the same way: the input, the expected result and a name for the test.
struct Tag {
    // Becomes the end of the test's name. Googletest accepts letters, digits and underscores there
    // and wants no name twice in one table, so a new row needs a name that keeps to that, here and
    // in the tables below.
    const char* what;
    std::uint32_t tag;
    bool link;
};

// Bit 0x20000000 marks a name surrogate, a file that stands for another one. It is set in
// 0xA0000003 and 0xA000000C and clear in the tags that begin with 0x9 or 0x8. Those still carry a
// reparse point, but belong to the file itself, so having a reparse point is not enough to be a
// link.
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

// Without the name generator googletest would number the rows. With it the first one runs as
// Windows/ReparseTag.OnlyANameSurrogateIsALink/junction, so a failure tells which row broke.
INSTANTIATE_TEST_SUITE_P(Windows, ReparseTag, testing::ValuesIn(kTags),
                         [](const auto& info) { return std::string(info.param.what); });

// A mount point's reparse data as the system gives it: the substitute name, then the name
// to print; `cut` bytes fewer than the data says it holds.
std::vector<unsigned char> mountPointData(std::wstring_view substitute,
                                          std::uint32_t tag = 0xA0000003, std::size_t cut = 0,
                                          std::size_t offset = 0)
{
    const std::wstring_view print = L"D:\\";
    // 16 bytes come before the names, and the 2 added to the sizes leaves room for a null after
    // each name. The vector starts out zeroed, so those nulls and the gap made by `offset` need no
    // writing. For kVolume, 49 characters long, this gives 16 + 2 * (49 + 3 + 2) = 124 bytes.
    std::vector<unsigned char> data(16 + offset + 2 * (substitute.size() + print.size() + 2));
    // Writes 16 bits with the low byte first, the order mountPointTarget reads them in. Higher
    // bits of `value` are dropped, which is why the 32-bit tag takes two calls.
    const auto put = [&data](std::size_t at, std::size_t value) {
        data[at] = static_cast<unsigned char>(value);
        data[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    put(0, tag & 0xFFFF);
    put(2, tag >> 16);
    // Counts what follows the first 8 bytes, and is taken before the cut below: shortened data
    // still claims its full length, and the reader has to notice.
    put(4, data.size() - 8);
    put(8, offset);
    put(10, 2 * substitute.size());
    // Offsets count from the start of the names, not of the data, and lengths are in bytes without
    // the null. After kVolume at offset 0 the second name starts at 2 * (49 + 1) = 100.
    put(12, offset + 2 * (substitute.size() + 1));
    put(14, 2 * print.size());
    for (std::size_t i = 0; i < substitute.size(); ++i)
        put(16 + offset + 2 * i, substitute[i]);
    for (std::size_t i = 0; i < print.size(); ++i)
        put(16 + offset + 2 * (substitute.size() + 1 + i), print[i]);
    // Cuts from the end, so the print name goes first and the substitute name after it. `cut` must
    // not exceed the size, or the subtraction would wrap round.
    data.resize(data.size() - cut);
    return data;
}

constexpr const wchar_t* kVolume = L"\\??\\Volume{1b3c5d7e-0000-4a1b-9c2d-00aabbccddee}\\";

struct MountData {
    const char* what;
    std::vector<unsigned char> data;
    const wchar_t* target; // nullptr: none read
};

// Of the 124 bytes made for kVolume, a cut of 90 leaves 34: the 16 before the names and 18 of the
// 98 that the name claims. A cut of 112 leaves 12, too few even for the offsets and lengths. The
// gap of 6 bytes shows that the name is looked for at its offset and not straight after the
// header.
const MountData kMountData[] = {
    {"volume", mountPointData(kVolume), kVolume},
    {"junction_to_a_path", mountPointData(L"\\??\\C:\\Users\\maria"), L"\\??\\C:\\Users\\maria"},
    {"names_after_a_gap", mountPointData(kVolume, 0xA0000003, 0, 6), kVolume},
    {"symbolic_link", mountPointData(kVolume, 0xA000000C), nullptr},
    {"name_cut_short", mountPointData(kVolume, 0xA0000003, 90), nullptr},
    {"header_only", mountPointData(kVolume, 0xA0000003, 112), nullptr},
};

class MountPointData : public testing::TestWithParam<MountData> {};

TEST_P(MountPointData, GivesTheSubstituteNameOnlyWhenItLiesWithinTheData)
{
    const MountData& row = GetParam();
    const std::optional<std::wstring> target = mountPointTarget(row.data.data(), row.data.size());
    // A refused row ends here, since comparing a string with a null pointer further down would be
    // undefined.
    if (!row.target) {
        EXPECT_FALSE(target.has_value());
        return;
    }
    // ASSERT stops the test on an empty result, where EXPECT would go on to read the missing
    // value.
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(*target, row.target);
}

INSTANTIATE_TEST_SUITE_P(Windows, MountPointData, testing::ValuesIn(kMountData),
                         [](const auto& info) { return std::string(info.param.what); });

struct Kind {
    const char* what;
    const wchar_t* sid;
    // Passed in beside the identifier because S-1-5-21-1-2-3-1000 does not show by itself whether
    // the account is an administrator's.
    bool administratorAccount;
    AccountKind kind;
};

// The first three rows are known by their whole identifier, with the flag off. The last row shares
// the S-1-5-80 beginning with the installer and is still Other, so a match on the beginning alone
// would fail here.
const Kind kKinds[] = {
    {"system", L"S-1-5-18", false, AccountKind::System},
    {"administrators", L"S-1-5-32-544", false, AccountKind::Administrators},
    {"installer", L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", false,
     AccountKind::TrustedInstaller},
    {"an_administrator", L"S-1-5-21-1-2-3-1000", true, AccountKind::AdministratorAccount},
    {"a_learner", L"S-1-5-21-1-2-3-1001", false, AccountKind::Other},
    {"users", L"S-1-5-32-545", false, AccountKind::Other},
    {"another_service", L"S-1-5-80-1-2-3-4-5", false, AccountKind::Other},
};

class MountPointAccount : public testing::TestWithParam<Kind> {};

TEST_P(MountPointAccount, IsTrustedOnlyForTheSystemAndTheAdministrators)
{
    EXPECT_EQ(accountKindOf(GetParam().sid, GetParam().administratorAccount), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Windows, MountPointAccount, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.what); });

// What a folder made by an administrator has, and what each row adds.
const std::vector<AccessEntry> kAdministratorsOnly = {
    {true, false, 0x001F01FF, L"S-1-5-18"},
    {true, false, 0x001F01FF, L"S-1-5-32-544"},
    {true, false, 0x001200A9, L"S-1-5-32-545"}, // users: read and go through
    {true, true, 0x001F01FF, L"S-1-3-0"},       // the creator's owner, inside only
    {true, false, 0x001F01FF, L"S-1-5-21-1-2-3-1000", true},
};

// `added` is one entry put after the common list, or nothing for the list as it stands, so a
// changed answer can come from that entry alone.
struct Access {
    const char* what;
    std::optional<AccessEntry> added;
    bool onlyAdministrators;
};

// The common list passes by itself: the users' mask 0x001200A9 has none of the bits that count as
// a change. The rows from 0x0002 to 0x40000000 then add such rights, mostly a single bit at a
// time, so dropping that bit from the rule fails its own row. The last rows add full rights that
// must not count: inherited inside only, denied, or held by the owner or the installer.
const Access kAccesses[] = {
    {"administrators_only", std::nullopt, true},
    {"learner_who_may_write", AccessEntry{true, false, 0x0002, L"S-1-5-21-1-2-3-1001"}, false},
    {"authenticated_users_who_may_modify_as_in_a_folder_of_c",
     AccessEntry{true, false, 0x001301BF, L"S-1-5-11"}, false},
    {"users_who_may_change_attributes", AccessEntry{true, false, 0x0100, L"S-1-5-32-545"}, false},
    {"everyone_who_may_remove_it", AccessEntry{true, false, 0x00010000, L"S-1-1-0"}, false},
    {"learner_who_may_change_the_rights", AccessEntry{true, false, 0x00040000, L"S-1-5-21-9-1001"},
     false},
    {"learner_who_may_take_it", AccessEntry{true, false, 0x00080000, L"S-1-5-21-9-1001"}, false},
    {"learner_with_the_generic_write", AccessEntry{true, false, 0x40000000, L"S-1-5-21-9-1001"},
     false},
    {"learner_with_rights_inside_only", AccessEntry{true, true, 0x001F01FF, L"S-1-5-21-9-1001"},
     true},
    {"learner_denied_everything", AccessEntry{false, false, 0x001F01FF, L"S-1-5-21-9-1001"}, true},
    {"owner_rights", AccessEntry{true, false, 0x001F01FF, L"S-1-3-4"}, true},
    {"installer",
     AccessEntry{true, false, 0x001F01FF,
                 L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"},
     true},
};

class MountPointAccess : public testing::TestWithParam<Access> {};

TEST_P(MountPointAccess, LetsOnlyTheSystemAndTheAdministratorsChangeIt)
{
    // A copy, so that an entry added for one row does not stay in the shared list for the next.
    std::vector<AccessEntry> list = kAdministratorsOnly;
    if (GetParam().added) list.push_back(*GetParam().added);
    EXPECT_EQ(onlyAdministratorsMayChange(list), GetParam().onlyAdministrators);
}

INSTANTIATE_TEST_SUITE_P(Windows, MountPointAccess, testing::ValuesIn(kAccesses),
                         [](const auto& info) { return std::string(info.param.what); });

// A missing list and an empty one are opposites in Windows: without a list everyone has full
// access, while an empty list grants nobody anything. Merging the two cases would turn one of
// these answers round.
TEST(MountPointAccess, WithNoListAtAllIsEveryones)
{
    EXPECT_FALSE(onlyAdministratorsMayChange(std::nullopt));
    EXPECT_TRUE(onlyAdministratorsMayChange(std::vector<AccessEntry>{}));
}

struct Follow {
    const char* what;
    std::uint32_t tag;
    const wchar_t* substitute;
    AccountKind owner;
    // Given as a plain value, not worked out from a list, so these rows test how volumeToFollow
    // combines its inputs apart from how an access list is judged.
    bool onlyAdministratorsMayChange;
    const wchar_t* volume; // nullptr: refused
};

const wchar_t* const kVolumeRoot = L"\\\\?\\Volume{1b3c5d7e-0000-4a1b-9c2d-00aabbccddee}\\";

// The refused rows each spoil one condition and keep the others: the owner, the access list, the
// tag or the shape of the name. For instance the name that is not a GUID differs from kVolume in
// its last digit, a g. The row in small letters shows that letter case is ignored in the check but
// kept in the result.
const Follow kFollows[] = {
    {"administrators_volume", 0xA0000003, kVolume, AccountKind::Administrators, true, kVolumeRoot},
    {"systems_volume_in_small_letters", 0xA0000003,
     L"\\??\\volume{1B3C5D7E-0000-4A1B-9C2D-00AABBCCDDEE}\\", AccountKind::System, true,
     L"\\\\?\\volume{1B3C5D7E-0000-4A1B-9C2D-00AABBCCDDEE}\\"},
    {"installers_volume", 0xA0000003, kVolume, AccountKind::TrustedInstaller, true, kVolumeRoot},
    {"an_administrators_volume", 0xA0000003, kVolume, AccountKind::AdministratorAccount, true,
     kVolumeRoot},
    {"learners_junction_to_a_volume", 0xA0000003, kVolume, AccountKind::Other, true, nullptr},
    {"administrators_volume_that_a_learner_may_change", 0xA0000003, kVolume,
     AccountKind::Administrators, false, nullptr},
    {"administrators_junction_to_a_path", 0xA0000003, L"\\??\\C:\\Users\\maria\\",
     AccountKind::Administrators, true, nullptr},
    {"junction_to_a_folder_of_a_volume", 0xA0000003,
     L"\\??\\Volume{1b3c5d7e-0000-4a1b-9c2d-00aabbccddee}\\Users\\", AccountKind::Administrators,
     true, nullptr},
    {"volume_without_its_last_separator", 0xA0000003,
     L"\\??\\Volume{1b3c5d7e-0000-4a1b-9c2d-00aabbccddee}", AccountKind::Administrators, true,
     nullptr},
    {"volume_name_not_a_guid", 0xA0000003, L"\\??\\Volume{1b3c5d7e-0000-4a1b-9c2d-00aabbccddeg}\\",
     AccountKind::Administrators, true, nullptr},
    {"volume_name_going_up", 0xA0000003, L"\\??\\Volume{..\\..\\..\\..\\..\\..\\..\\..}\\",
     AccountKind::Administrators, true, nullptr},
    {"symbolic_link_to_a_volume", 0xA000000C, kVolume, AccountKind::Administrators, true, nullptr},
};

class MountPoint : public testing::TestWithParam<Follow> {};

TEST_P(MountPoint, IsFollowedOnlyForAVolumeThatOnlyAdministratorsControl)
{
    const Follow& row = GetParam();
    const std::optional<std::wstring> volume =
        volumeToFollow(row.tag, row.substitute, row.owner, row.onlyAdministratorsMayChange);
    // Without an expected volume the rule must give nothing at all, not an empty string.
    if (!row.volume) {
        EXPECT_FALSE(volume.has_value());
        return;
    }
    ASSERT_TRUE(volume.has_value());
    EXPECT_EQ(*volume, row.volume);
}

INSTANTIATE_TEST_SUITE_P(Windows, MountPoint, testing::ValuesIn(kFollows),
                         [](const auto& info) { return std::string(info.param.what); });

struct PathForm {
    const char* what;
    const wchar_t* path;
    const wchar_t* root; // nullptr: refused
    // Left empty both for a refused path and for a root with nothing below it; `root` tells the
    // two apart.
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
    // The root keeps the letters as typed, so c: stays small, and ends in a separator, so the
    // names can be put straight after it.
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

// Covers the three forms a label can take. The two studente differ in a capital, which does not
// count, so they get their domain; maria is alone and stays bare; the two zeno have no domain to
// tell them apart and get their identifier.
TEST(ProfileLabels, NameTheDomainOnlyWhereTwoShareAName)
{
    const std::vector<ProfileName> profiles = {
        {"S-1-5-21-1-1-1-1001", "AULA3", "studente"},
        {"S-1-5-21-2-2-2-1107", "SCUOLA", "Studente"},
        {"S-1-5-21-2-2-2-1108", "SCUOLA", "maria"},
        {"S-1-5-21-1-1-1-1002", "", "zeno"},
        {"S-1-5-21-3-3-3-1003", "", "zeno"},
    };
    // In the order of the profiles and with the letters they came with: the folding serves the
    // comparison and does not show in the label.
    const std::vector<std::string> expected = {
        "AULA3\\studente", "SCUOLA\\Studente", "maria",
        "zeno (S-1-5-21-1-1-1-1002)", "zeno (S-1-5-21-3-3-3-1003)"};
    EXPECT_EQ(profileLabels(profiles), expected);
}

struct Group {
    const char* what;
    std::vector<GroupMember> members;
    // Positions in kProfileSids, not identifiers, in rising order whatever the order of the
    // members.
    std::vector<std::size_t> profiles;
    std::vector<std::string> withoutProfile;
    std::vector<std::string> unread;
};

// The profiles of the computer, as the system lists them.
const std::vector<std::wstring> kProfileSids = {
    L"S-1-5-21-1-1-1-1001",     // AULA3\anna
    L"S-1-5-21-2-2-2-1107",     // SCUOLA\maria
    L"S-1-5-21-1-1-1-1002.bak", // a backup of zeno's
    L"S-1-5-21-1-1-1-1002",     // AULA3\zeno
    L"S-1-12-1-11-22-33-44",    // luca, of a cloud directory
};

// The first row lists zeno before anna and still expects 0, 3. In the second, the small s must not
// make maria a second member. Paolo and the group 3B come twice and are named once. Position 2,
// the backup, appears in no row: its .bak makes it another identifier than zeno's.
const Group kGroups[] = {
    {"accounts_in_the_profiles_order",
     {{L"S-1-5-21-1-1-1-1002", "AULA3\\zeno"}, {L"S-1-5-21-1-1-1-1001", "AULA3\\anna"}},
     {0, 3},
     {},
     {}},
    {"a_domain_groups_accounts_once_beside_the_same_directly",
     {{L"S-1-5-21-2-2-2-1107", "SCUOLA\\maria"},
      {L"S-1-12-1-11-22-33-44", "luca"},
      {L"s-1-5-21-2-2-2-1107", "SCUOLA\\maria"}},
     {1, 4},
     {},
     {}},
    {"account_without_a_profile_here",
     {{L"S-1-5-21-2-2-2-1200", "SCUOLA\\paolo"}, {L"S-1-5-21-2-2-2-1200", "SCUOLA\\paolo"}},
     {},
     {"SCUOLA\\paolo"},
     {}},
    {"groups_that_could_not_be_read",
     {{L"S-1-5-21-2-2-2-1300", "SCUOLA\\3B", false},
      {L"S-1-1-0", "Everyone", false},
      {L"S-1-5-21-1-1-1-1001", "AULA3\\anna"},
      {L"S-1-5-21-2-2-2-1300", "SCUOLA\\3B", false}},
     {0},
     {},
     {"SCUOLA\\3B", "Everyone"}},
    {"no_members", {}, {}, {}, {}},
};

class GroupOfProfiles : public testing::TestWithParam<Group> {};

// The three lists are checked apart, so a member that lands in the wrong one fails twice: where it
// is missing and where it is too many.
TEST_P(GroupOfProfiles, IsItsMembersProfilesEachOnceWithTheOthersNamed)
{
    const GroupClass result = groupClass(kProfileSids, GetParam().members);
    EXPECT_EQ(result.profiles, GetParam().profiles);
    EXPECT_EQ(result.withoutProfile, GetParam().withoutProfile);
    EXPECT_EQ(result.unread, GetParam().unread);
}

INSTANTIATE_TEST_SUITE_P(Windows, GroupOfProfiles, testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.what); });

struct Quoting {
    const char* what;
    const char* text;
    const char* quoted;
};

// A % closes the quotes, stands alone and opens them again, so the prompt finds "USERNAME" with
// its quotes between the two signs and not the name of a variable. A backslash before a closing
// quote is doubled, or the program would read the two as a literal quote. Empty text becomes a
// pair of quotes, since otherwise the word would vanish from the command.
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
