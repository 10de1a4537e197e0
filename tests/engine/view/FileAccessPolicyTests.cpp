/*
 * Checks which paths a TOrvelFileAccessPolicy lets through. The policy is built for a path style
 * and given a root folder through SetRootFolder. Allows then judges each path against that root,
 * and RootFolder is read back only for failure messages. On Windows, paths match inside the root
 * whatever their case or delimiters, after '.' and '..' are resolved. Device names, other
 * machines, relative forms and names that Windows rewrites are refused. POSIX paths must match
 * byte for byte, and a root that is not absolute leaves the tested paths refused.
 */
#include "engine/view/FileAccessPolicy.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel {
namespace {

// One probe: the path handed to Allows and the decision expected for it.
struct TPathCase {
  std::string Path;
  bool Allowed;
};

// Checks every case even after a mismatch, since EXPECT_EQ does not end the test; the message
// carries root and path so the failing entry of a long list can be found.
void ExpectDecisions(const TOrvelFileAccessPolicy& policy, std::initializer_list<TPathCase> cases) {
  for (const TPathCase& c : cases) {
    EXPECT_EQ(policy.Allows(c.Path), c.Allowed) << "root [" << policy.RootFolder() << "] path [" << c.Path << "]";
  }
}

TEST(OrvelFileAccessPolicy, WindowsPathsStayInsideTheRootFolderTree) {
  TOrvelFileAccessPolicy policy(TOrvelPathStyle::Windows);
  policy.SetRootFolder("C:\\App\\docs");
  // The entry built with a length of 33 keeps the zero byte and the '..' parts after it in the
  // string; from a plain literal it would end at the zero byte and test an ordinary allowed file.
  // Device names are refused with or without an extension, while longer names that only start like
  // one, such as console or com10, are allowed.
  ExpectDecisions(policy, {
                              {"C:\\App\\docs\\tutorial.css", true},
                              {"C:\\app\\DOCS\\img/a.png", true},  // case and delimiters do not matter
                              {"c:/App/docs/img/../a.png", true},
                              {"C:\\App\\docs\\.\\img\\\\a.png", true},
                              {"C:\\App\\docs", false},  // the folder itself is no file of it
                              {"C:\\App\\docs\\..\\secret.png", false},
                              {"C:\\App\\docs\\img\\..\\..\\secret.png", false},
                              {"C:\\App\\docsx\\a.png", false},
                              {"C:\\Windows\\win.ini", false},
                              {"D:\\App\\docs\\a.png", false},
                              {"C:\\..\\App\\docs\\a.png", false},
                              // Other computers and devices.
                              {"\\\\server\\share\\a.png", false},
                              {"//server/share/a.png", false},
                              {"\\\\?\\C:\\App\\docs\\a.png", false},
                              {"\\\\.\\C:\\App\\docs\\a.png", false},
                              {"\\/server\\share\\a.png", false},
                              // Paths whose meaning depends on the process or that Windows rewrites.
                              {"docs\\a.png", false},
                              {"\\App\\docs\\a.png", false},
                              {"C:App\\docs\\a.png", false},
                              {"C:\\App\\docs\\a.png:secret", false},
                              {"C:\\App\\docs\\con", false},
                              {"C:\\App\\docs\\NUL.png", false},
                              {"C:\\App\\docs\\com1.css", false},
                              {"C:\\App\\docs\\LPT\xC2\xB9.txt", false},
                              {"C:\\App\\docs\\console.png", true},
                              {"C:\\App\\docs\\com10.png", true},
                              {"C:\\App\\docs\\a.png.", false},
                              {"C:\\App\\docs\\a.png ", false},
                              {"C:\\App\\docs\\...\\a.png", false},
                              {std::string("C:\\App\\docs\\a.png\0\\..\\..\\..\\x.png", 33), false},
                              {"C:\\App\\docs\\a\tb.png", false},
                              {"file:///C:/App/docs/a.png", false},
                              {"https://example.com/a.png", false},
                              {"", false},
                          });
}

TEST(OrvelFileAccessPolicy, PosixPathsCompareExactly) {
  TOrvelFileAccessPolicy policy(TOrvelPathStyle::Posix);
  policy.SetRootFolder("/opt/app/docs/");
  // The root's trailing slash adds no extra level. Case counts here and a backslash is an ordinary
  // character, so '..\\..\\a.png' is one name directly inside the root; a leading '//' is refused.
  ExpectDecisions(policy, {
                              {"/opt/app/docs/a.png", true},
                              {"/opt/app/docs/img/../a b.png", true},
                              {"/opt/app/docs/a.png:x", true},  // an ordinary name here
                              {"/opt/app/docs/con", true},
                              {"/opt/app/Docs/a.png", false},
                              {"/opt/app/docs/../a.png", false},
                              {"/opt/app/docs/..\\..\\a.png", true},  // one name on POSIX, inside the folder
                              {"//opt/app/docs/a.png", false},
                              {"opt/app/docs/a.png", false},
                              {"/../opt/app/docs/a.png", false},
                          });
}

TEST(OrvelFileAccessPolicy, AllowsNothingWithoutAnAbsoluteRoot) {
  // Empty, relative, a share on another machine, drive-relative, and one whose '..' parts climb
  // above the drive's root.
  for (const std::string root : {"", "docs", "\\\\server\\share", "C:docs", "C:\\a\\..\\.."}) {
    TOrvelFileAccessPolicy policy(TOrvelPathStyle::Windows);
    policy.SetRootFolder(root);
    EXPECT_FALSE(policy.Allows("C:\\a.png")) << "root [" << root << "]";
    EXPECT_FALSE(policy.Allows("docs\\a.png")) << "root [" << root << "]";
    EXPECT_FALSE(policy.Allows("\\\\server\\share\\a.png")) << "root [" << root << "]";
  }
  TOrvelFileAccessPolicy policy(TOrvelPathStyle::Windows);
  // A root that already ends in a delimiter still contains the files directly below it.
  policy.SetRootFolder("C:\\");
  EXPECT_TRUE(policy.Allows("C:\\a.png")) << "a drive's root is a folder like any other";
}

}  // namespace
}  // namespace orvel
