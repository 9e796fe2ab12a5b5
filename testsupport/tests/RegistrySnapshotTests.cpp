// A saved registry tree comes back exactly: values, subkeys, and keys that were not there.
#include <gtest/gtest.h>
#include <windows.h>

#include "RegistrySnapshot.h"
#include "gui/WinHandles.h"

using namespace testsupport;

namespace {

// The process id makes the key differ for each test program run.
const std::string kKey = "Software\\Stavrel Tests\\Saved Tree " + std::to_string(GetCurrentProcessId());

// "-" when the value is not there, else its type, a colon and its bytes.
std::string Value(HKEY Root, const std::string& Key, const std::string& Name) {
  fw::TRegKeyHandle key;
  if (RegOpenKeyExA(Root, Key.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return "-";
  // The first query passes no buffer and only learns the size. The second call then reads into a
  // buffer of that size, and the string is cut to the size that call reports. For example, REG_SZ
  // "default\0" gives "1:default\0".
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key.Get(), Name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return "-";
  std::string data(size, '\0');
  RegQueryValueExA(key.Get(), Name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  return std::to_string(type) + ":" + data.substr(0, size);
}

class SavedRegistryTree : public ::testing::Test {
 protected:
  // Deletes the whole Software\Stavrel Tests tree after each test. The tests that begin by
  // asserting that key or kKey is absent rely on this.
  void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Stavrel Tests"); }
};

TEST_F(SavedRegistryTree, ValuesAndSubkeysComeBackAndAdditionsGo) {
  std::string big(10000, 'b');  // larger than any fixed buffer would take
  // The eight bytes include the terminator, so the stored data ends in a zero byte, and the checks
  // expect it back.
  WriteRegistryValue(HKEY_CURRENT_USER, kKey, "", REG_SZ, std::string("default\0", 8));
  WriteRegistryValue(HKEY_CURRENT_USER, kKey, "Kept", REG_DWORD, std::string("\x01\x02\x03\x04", 4));
  WriteRegistryValue(HKEY_CURRENT_USER, kKey, "Changed", REG_SZ, std::string("before\0", 7));
  WriteRegistryValue(HKEY_CURRENT_USER, kKey, "Deleted", REG_BINARY, big);
  WriteRegistryValue(HKEY_CURRENT_USER, kKey + "\\Sub\\Deep", "Inner", REG_EXPAND_SZ, std::string("%x%\0", 4));
  WriteRegistryValue(HKEY_CURRENT_USER, kKey + "\\Gone", "G", REG_SZ, std::string("g\0", 2));
  // Read before the save, so the 10000 bytes can be compared once the value has come back.
  std::string before = Value(HKEY_CURRENT_USER, kKey, "Deleted");
  {
    // The key is given here with a leading backslash, while the checks read it without one, so
    // both spellings must name the same key.
    TSavedRegistryTree saved(HKEY_CURRENT_USER, "\\" + kKey);
    // The value changes type as well as data; the check expects type 1 (REG_SZ) again.
    WriteRegistryValue(HKEY_CURRENT_USER, kKey, "Changed", REG_BINARY, "after");
    WriteRegistryValue(HKEY_CURRENT_USER, kKey, "", REG_SZ, std::string("new default\0", 12));
    WriteRegistryValue(HKEY_CURRENT_USER, kKey, "Added", REG_SZ, std::string("new\0", 4));
    WriteRegistryValue(HKEY_CURRENT_USER, kKey + "\\Sub\\Deep", "Inner", REG_SZ, std::string("y\0", 2));
    // Creates two new levels below a key that was saved; the checks expect the upper one, and so
    // everything under it, to be gone.
    WriteRegistryValue(HKEY_CURRENT_USER, kKey + "\\Sub\\Deep\\Added Key\\Below", "A", REG_SZ, std::string("a\0", 2));
    fw::TRegKeyHandle key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey.c_str(), 0, KEY_ALL_ACCESS, key.Put()), ERROR_SUCCESS);
    RegDeleteValueA(key.Get(), "Deleted");
    // Deletes a subkey that existed at the save; the checks expect it and its value back.
    ASSERT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kKey + "\\Gone"));
  }
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, ""), std::string("1:default\0", 10));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "Kept"), std::string("4:\x01\x02\x03\x04", 6));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "Changed"), std::string("1:before\0", 9));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "Deleted"), before);
  // The "3:" prefix adds two characters, so this confirms that all 10000 bytes came back.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "Deleted").size(), big.size() + 2);
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "Added"), "-");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey + "\\Sub\\Deep", "Inner"), std::string("2:%x%\0", 6));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey + "\\Sub\\Deep\\Added Key"));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey + "\\Gone", "G"), std::string("1:g\0", 4));
}

TEST_F(SavedRegistryTree, AKeyThatWasNotThereIsDeletedWithEverythingBelow) {
  // Depends on TearDown of earlier tests having removed the tree.
  ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
  // A sibling makes the parent exist and hold something other than the saved key.
  WriteRegistryValue(HKEY_CURRENT_USER, "Software\\Stavrel Tests\\Other", "V", REG_SZ, std::string("v\0", 2));
  {
    TSavedRegistryTree saved(HKEY_CURRENT_USER, kKey);
    WriteRegistryValue(HKEY_CURRENT_USER, kKey + "\\A\\B", "V", REG_SZ, std::string("v\0", 2));
    saved.Restore();  // at once, and again when it goes
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
    // Written after Restore, so only the second restore, when the object goes, takes it away.
    WriteRegistryValue(HKEY_CURRENT_USER, kKey, "V", REG_SZ, std::string("v\0", 2));
  }
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Stavrel Tests"));  // only the saved key goes, not its parent
}

TEST_F(SavedRegistryTree, ParentsThatWereNotThereGoWithTheKeyUnlessTheyHoldSomethingElse) {
  // None of these three levels exists yet, as the assert below checks.
  const std::string deep = "Software\\Stavrel Tests\\Made\\Deeper\\Key";
  ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Stavrel Tests"));
  {
    TSavedRegistryTree saved(HKEY_CURRENT_USER, deep);
    WriteRegistryValue(HKEY_CURRENT_USER, deep, "V", REG_SZ, std::string("v\0", 2));
  }
  // Every parent the save found missing is gone again, since none of them held anything else.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Stavrel Tests"));
  {
    TSavedRegistryTree saved(HKEY_CURRENT_USER, deep);
    WriteRegistryValue(HKEY_CURRENT_USER, deep, "V", REG_SZ, std::string("v\0", 2));
    // The sibling gives Made something else to hold, so Made must stay while Deeper goes.
    WriteRegistryValue(HKEY_CURRENT_USER, "Software\\Stavrel Tests\\Made\\Sibling", "V", REG_SZ, std::string("v\0", 2));
  }
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Stavrel Tests\\Made\\Deeper"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Stavrel Tests\\Made\\Sibling"));
}

TEST_F(SavedRegistryTree, SavedValuesComeBackAndTheRestOfTheKeyIsLeftAlone) {
  WriteRegistryValue(HKEY_CURRENT_USER, kKey, "Saved", REG_SZ, std::string("before\0", 7));
  WriteRegistryValue(HKEY_CURRENT_USER, kKey, "Other", REG_SZ, std::string("other\0", 6));
  {
    // Only the listed values are saved. "Absent" does not exist at the save, so it is expected to
    // be deleted afterwards.
    TSavedRegistryValues saved(HKEY_CURRENT_USER, "\\" + kKey, {"Saved", "Absent"});
    WriteRegistryValue(HKEY_CURRENT_USER, kKey, "Saved", REG_DWORD, "1234");
    WriteRegistryValue(HKEY_CURRENT_USER, kKey, "Absent", REG_SZ, std::string("now there\0", 10));
    WriteRegistryValue(HKEY_CURRENT_USER, kKey, "Other", REG_SZ, std::string("changed\0", 8));
    // A subkey added under the key is outside the saved values, so it is expected to stay.
    WriteRegistryValue(HKEY_CURRENT_USER, kKey + "\\Sub", "New", REG_SZ, std::string("n\0", 2));
  }
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "Saved"), std::string("1:before\0", 9));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "Absent"), "-");
  // Changes of others to the rest of the key stay.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "Other"), std::string("1:changed\0", 10));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey + "\\Sub", "New"), std::string("1:n\0", 4));
}

// A link in the tree goes as a link: what it leads to stays.
TEST_F(SavedRegistryTree, DeletingATreeTakesItsLinksButNotWhatTheyLeadTo) {
  // Deleting a key that is not there counts as success.
  EXPECT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kKey + "\\Nothing"));
  const std::string target = "Software\\Stavrel Tests Link Target " + std::to_string(GetCurrentProcessId());
  // TearDown cleans only HKEY_CURRENT_USER. The target under HKEY_LOCAL_MACHINE is restored to
  // absent when this object goes at the end of the test.
  TSavedRegistryTree savedTarget(HKEY_LOCAL_MACHINE, target);
  WriteRegistryText(HKEY_LOCAL_MACHINE, target + "\\Below", "Kept", "k");
  WriteRegistryValue(HKEY_CURRENT_USER, kKey + "\\X\\Y\\Z", "V", REG_SZ, std::string("v\0", 2));
  MakeRegistryLink(HKEY_CURRENT_USER, kKey + "\\X\\Link", target);
  ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, kKey + "\\X\\Link\\Below")) << "the link leads to the target";
  // The leading backslash form is used here as well; the link below X must go while the target it
  // leads to keeps its value.
  EXPECT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, "\\" + kKey + "\\X"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey + "\\X"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kKey));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, target + "\\Below", "Kept"), std::string("1:k\0", 4));
}

}  // namespace
