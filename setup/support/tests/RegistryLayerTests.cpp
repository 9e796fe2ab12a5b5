/*
 * Exercises the registry layer on a per-process key under HKEY_CURRENT_USER, which each fixture's
 * TearDown deletes with DeleteRegKeyTree. TKeyAccessLimit narrows the key's DACL to show which
 * rights the readers and writers ask for. A key with an empty DACL checks RegistryKeyMissing. The
 * RunOnce tests install InjectedVersion as the version query, so that RunOnceRoot can be checked
 * for each version, and their TearDown removes the values from both roots.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "gui/WinHandles.h"
#include "support/OSVersion.h"
#include "support/Registry.h"
#include "support/RegistryObject.h"

using namespace setup;

namespace {

// The process id keeps parallel test runs apart. The leading backslash marks the path as taken
// from the root.
const std::string kTestKey = "\\Software\\StavrelTests\\RegistryLayer" + std::to_string(GetCurrentProcessId());

bool KeyExists(HKEY Root, const std::string& Path) {
  fw::TRegKeyHandle key;
  // substr(1) drops the leading backslash, which the raw API does not take.
  return RegOpenKeyExA(Root, Path.substr(1).c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

class RegistryLayer : public ::testing::Test {
 protected:
  void TearDown() override { DeleteRegKeyTree(hkCurrentUser, kTestKey); }
};

TEST_F(RegistryLayer, KeysOpenRelativeToTheCurrentKeyOrFromTheRoot) {
  TqnlkRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kTestKey, true));
  // CurrentPath is reported without the leading backslash.
  EXPECT_EQ(registry.CurrentPath(), kTestKey.substr(1));
  ASSERT_TRUE(registry.OpenKey("Child", true));
  EXPECT_EQ(registry.CurrentPath(), kTestKey.substr(1) + "\\Child");
  registry.WriteString("Name", "inner");
  // An absolute path starts again from the root.
  ASSERT_TRUE(registry.OpenKey(kTestKey, false));
  EXPECT_EQ(registry.CurrentPath(), kTestKey.substr(1));
  EXPECT_EQ(registry.GetKeyNames(), std::vector<std::string>{"Child"});
  EXPECT_FALSE(registry.OpenKey("Missing", false));
  EXPECT_EQ(registry.CurrentPath(), kTestKey.substr(1));  // a failed open keeps the current key
  EXPECT_TRUE(registry.KeyExistsReadOnly("Child"));
  EXPECT_FALSE(registry.KeyExistsReadOnly("Missing"));
  EXPECT_EQ(ReadRegString(hkCurrentUser, kTestKey + "\\Child", "Name", ""), "inner");
  // The object throws for a missing value, where ReadRegInteger would give its default.
  EXPECT_THROW(registry.ReadInteger("Missing"), ERegistryException);
}

// Lets everyone do only Allowed on the test key for the scope; full access again at its end.
class TKeyAccessLimit {
 public:
  explicit TKeyAccessLimit(REGSAM Allowed) {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    // The world SID: the limited DACL grants its rights to everyone.
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &FEveryone);
    // The key is opened with full access, which includes WRITE_DAC, to replace the DACL. Applied
    // lets each test stop when that fails.
    Applied = Apply(KEY_ALL_ACCESS, Allowed);
  }
  ~TKeyAccessLimit() {
    // Asks only WRITE_DAC, the right that setting a DACL needs, to give full access back.
    Apply(WRITE_DAC, KEY_ALL_ACCESS);
    FreeSid(FEveryone);
  }
  TKeyAccessLimit(const TKeyAccessLimit&) = delete;
  TKeyAccessLimit& operator=(const TKeyAccessLimit&) = delete;

  // Whether the key can be opened with Access under the limit.
  static bool Grants(REGSAM Access) {
    fw::TRegKeyHandle key;
    return RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey.substr(1).c_str(), 0, Access, key.Put()) == ERROR_SUCCESS;
  }

  bool Applied = false;

 private:
  bool Apply(REGSAM OpenAccess, REGSAM Allowed) {
    fw::TRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey.substr(1).c_str(), 0, OpenAccess, key.Put()) != ERROR_SUCCESS)
      return false;
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    // Room for the ACL header and its single allowed ACE.
    alignas(ACL) BYTE aclBuffer[256];
    auto* acl = reinterpret_cast<ACL*>(aclBuffer);
    InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION);
    AddAccessAllowedAce(acl, ACL_REVISION, Allowed, FEveryone);
    // A present DACL with that one ACE: everyone gets Allowed and nothing more.
    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    return RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
  }

  PSID FEveryone = nullptr;
};

TEST_F(RegistryLayer, ReadsNeedNoWriteAccess) {
  WriteRegString(hkCurrentUser, kTestKey, "Path", "D:\\Apps");
  WriteRegInteger(hkCurrentUser, kTestKey, "Count", 3);
  TqnlkRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(kTestKey));
  EXPECT_THROW(registry.WriteString("Path", "changed"), ERegistryException);
  registry.CloseKey();

  // The key allows reading only: values still come back, not the defaults.
  TKeyAccessLimit limit(KEY_READ);
  ASSERT_TRUE(limit.Applied);
  // Proves the limit took effect, so the checks below test the layer and not an unchecked
  // registry.
  ASSERT_FALSE(TKeyAccessLimit::Grants(KEY_READ | KEY_WRITE)) << "the registry does not check access";
  // OpenKey fails under a read-only limit even when it may not create, while the read routines
  // below still succeed.
  EXPECT_FALSE(TqnlkRegistry().OpenKey(kTestKey, false));
  EXPECT_EQ(ReadRegString(hkCurrentUser, kTestKey, "Path", "default"), "D:\\Apps");
  EXPECT_EQ(ReadRegInteger(hkCurrentUser, kTestKey, "Count", 0), 3);
}

TEST_F(RegistryLayer, WritesToAnExistingKeyNeedOnlyReadAndWriteAccess) {
  WriteRegString(hkCurrentUser, kTestKey, "Path", "old");
  // Everything but deleting the key and changing its owner: full access is refused.
  TKeyAccessLimit limit(KEY_READ | KEY_WRITE | WRITE_DAC);
  ASSERT_TRUE(limit.Applied);
  ASSERT_FALSE(TKeyAccessLimit::Grants(KEY_ALL_ACCESS)) << "the registry does not check access";

  // Opening an existing key must succeed under read and write rights alone, both with and without
  // permission to create.
  for (bool canCreate : {false, true}) {
    SCOPED_TRACE(canCreate);
    TqnlkRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kTestKey, canCreate));
    registry.WriteString("Path", canCreate ? "created-or-opened" : "opened");
    EXPECT_EQ(registry.ReadString("Path"), canCreate ? "created-or-opened" : "opened");
  }
  // The routines that every writer goes through.
  WriteRegString(hkCurrentUser, kTestKey, "Path", "new");
  WriteRegInteger(hkCurrentUser, kTestKey, "Count", 9);
  EXPECT_EQ(ReadRegString(hkCurrentUser, kTestKey, "Path", "default"), "new");
  EXPECT_EQ(ReadRegInteger(hkCurrentUser, kTestKey, "Count", 0), 9);
}

TEST_F(RegistryLayer, DeleteTreeRemovesEveryKeyAtEveryDepth) {
  // Many siblings at each level: walking them by rising index while deleting would skip
  // every second one.
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 4; ++b)
      WriteRegString(hkCurrentUser, kTestKey + "\\A" + std::to_string(a) + "\\B" + std::to_string(b) + "\\C\\D", "v",
                     "1");
  DeleteRegKeyTree(hkCurrentUser, kTestKey);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kTestKey));

  // The registry object's own deletion, relative to its current key, which stays open.
  WriteRegString(hkCurrentUser, kTestKey + "\\Keep", "v", "1");
  for (const char* child : {"X", "Y", "Z"})
    WriteRegString(hkCurrentUser, kTestKey + "\\Gone\\" + child + "\\In", "v", "1");
  TqnlkRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kTestKey, false));
  // The path is relative to the current key. Deleting a missing key or an empty name reports
  // false.
  EXPECT_TRUE(registry.DeleteKeyTree("Gone"));
  EXPECT_EQ(registry.GetKeyNames(), std::vector<std::string>{"Keep"});
  EXPECT_EQ(registry.CurrentPath(), kTestKey.substr(1));
  EXPECT_FALSE(registry.DeleteKeyTree("Gone"));
  EXPECT_FALSE(registry.DeleteKeyTree(""));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kTestKey + "\\Keep"));
}

// A key that is there but cannot be opened is not missing: nothing takes it for a key a
// run made.
TEST_F(RegistryLayer, AKeyThatCannotBeOpenedIsNotMissing) {
  // Written without the leading backslash, for the raw API calls.
  const std::string locked = kTestKey.substr(1) + "\\Locked";
  SECURITY_DESCRIPTOR security;
  ASSERT_TRUE(InitializeSecurityDescriptor(&security, SECURITY_DESCRIPTOR_REVISION));
  ACL none;
  // An ACL only the size of its header holds no ACE, so the DACL denies every access.
  ASSERT_TRUE(InitializeAcl(&none, sizeof none, ACL_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&security, TRUE, &none, FALSE));  // nobody may open it
  {
    fw::TRegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, locked.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(),
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, &security), ERROR_SUCCESS);
  }
  fw::TRegKeyHandle opened;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, locked.c_str(), 0, KEY_QUERY_VALUE, opened.Put()), ERROR_ACCESS_DENIED);
  // RegistryKeyMissing takes the root as an index. A key that exists but denies access counts as
  // present; only a key that isn't there counts as missing.
  EXPECT_FALSE(RegistryKeyMissing(static_cast<int>(hkCurrentUser), locked));
  EXPECT_TRUE(RegistryKeyMissing(static_cast<int>(hkCurrentUser), kTestKey.substr(1) + "\\Gone"));
  // Open to everyone again, so that it goes with the test's key.
  fw::TRegKeyHandle key;
  // Opening for WRITE_DAC succeeds under the empty DACL because the owner is implicitly allowed to
  // change it.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, locked.c_str(), 0, WRITE_DAC, key.Put()), ERROR_SUCCESS);
  // A null DACL grants everyone all access, so TearDown can delete the key.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&security, TRUE, nullptr, FALSE));
  EXPECT_EQ(RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, &security), ERROR_SUCCESS);
}

TEST(RegistryRootKeys, IndexesMapBothWaysAndOutsideIndexesRaise) {
  // The six indexes of TRootKeys map to root keys and back; -1 is the default when no index
  // matches.
  for (int index = 0; index < 6; ++index) EXPECT_EQ(RootKeyToIndex(RootKeyFromIndex(index), -1), index);
  // A root outside the six gives the default passed in.
  EXPECT_EQ(RootKeyToIndex(HKEY_PERFORMANCE_DATA, 7), 7);
  TqnlkRegistry registry;
  EXPECT_EQ(registry.RootKey(), HKEY_CURRENT_USER);
  // Index 4 is hkLocalMachine in the enum's order.
  SetRootKeyIndex(registry, 4);
  EXPECT_EQ(registry.RootKey(), HKEY_LOCAL_MACHINE);
  try {
    SetRootKeyIndex(registry, 6);
    ADD_FAILURE();
  } catch (const EIRBadRootKey& e) {
    EXPECT_STREQ(e.what(), "The registry root index 6 names no root key");
  }
  // A failed set leaves the previous root in place.
  EXPECT_EQ(registry.RootKey(), HKEY_LOCAL_MACHINE);
  EXPECT_THROW(SetRootKeyIndex(registry, -1), EIRBadRootKey);
  // Never the current user's key in its place.
  auto bad = static_cast<TRootKeys>(6);
  // An enum value outside TRootKeys must raise, and the write must not land under the current
  // user's key instead, as the check below confirms.
  EXPECT_THROW(WriteRegString(bad, kTestKey, "v", "1"), EIRBadRootKey);
  EXPECT_THROW(ReadRegString(bad, kTestKey, "v", ""), EIRBadRootKey);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kTestKey));
}

// --- RunOnce values ------------------------------------------------------------------

TWindowsVersion gVersion{2, 5, 1};
// SetUp installs this as the version query. It always reports gVersion as found.
bool InjectedVersion(TWindowsVersion& Version) {
  Version = gVersion;
  return true;
}

class RunOnceValues : public ::testing::Test {
 protected:
  const std::string Name = "StavrelTest" + std::to_string(GetCurrentProcessId());
  // SetWindowsVersionQuery returns the query it replaces, and TearDown puts that one back.
  void SetUp() override { FPrevious = SetWindowsVersionQuery(InjectedVersion); }
  void TearDown() override {
    SetWindowsVersionQuery(FPrevious);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
      for (const std::string& value : {Name, Name + "1", Name + "2"}) {
        fw::TRegKeyHandle key;
        // kRunOnceKey + 1 skips its leading backslash for the raw API. A root whose key can't be
        // opened with full access is skipped.
        if (RegOpenKeyExA(root, kRunOnceKey + 1, 0, KEY_ALL_ACCESS, key.Put()) != ERROR_SUCCESS) continue;
        RegDeleteValueA(key.Get(), value.c_str());
      }
  }
  // "-" marks a missing value.
  std::string Read(TRootKeys Root, const std::string& Value) { return ReadRegString(Root, kRunOnceKey, Value, "-"); }
  TWindowsVersionQuery FPrevious = nullptr;
};

TEST_F(RunOnceValues, UniqueNamesTakeTheFirstFreeNumber) {
  gVersion = TWindowsVersion{2, 5, 1};  // XP: the user's key
  EXPECT_TRUE(AddRunOnceValue(Name, "first", true));
  EXPECT_TRUE(AddRunOnceValue(Name, "second", true));
  EXPECT_TRUE(AddRunOnceValue(Name, "third", true));
  EXPECT_EQ(Read(hkCurrentUser, Name), "first");
  EXPECT_EQ(Read(hkCurrentUser, Name + "1"), "second");
  EXPECT_EQ(Read(hkCurrentUser, Name + "2"), "third");
  // Nothing went to the machine's RunOnce key under this version.
  EXPECT_EQ(Read(hkLocalMachine, Name), "-");
  // Without Unique the existing Name is overwritten, and the numbered values stay.
  EXPECT_TRUE(AddRunOnceValue(Name, "replaced", false));
  EXPECT_EQ(Read(hkCurrentUser, Name), "replaced");
  EXPECT_EQ(Read(hkCurrentUser, Name + "2"), "third");
}

TEST_F(RunOnceValues, TheRootFollowsTheWindowsFamily) {
  struct Case {
    TWindowsVersion Version;
    TRootKeys Root;
  };
  for (const Case& c :
       {Case{{2, 4, 0}, hkCurrentUser}, Case{{2, 5, 0}, hkCurrentUser}, Case{{1, 4, 90}, hkLocalMachine},
        Case{{1, 4, 10}, hkLocalMachine}, Case{{2, 3, 51}, hkLocalMachine}, Case{{7, 0, 0}, hkLocalMachine}}) {
    gVersion = c.Version;
    SCOPED_TRACE(static_cast<int>(GetOSVersion()));
    EXPECT_EQ(RunOnceRoot(), c.Root);
    ASSERT_TRUE(AddRunOnceValue(Name, "cmd", false));
    // The value must land in the root that RunOnceRoot picked.
    EXPECT_EQ(Read(c.Root, Name), "cmd");
    // TearDown then SetUp between cases removes the value from both roots and reinstalls the
    // version query, so each case starts clean.
    TearDown();
    SetUp();
  }
}

}  // namespace
