// The quovix-announce command: pages it makes and signs are read by the program, its key
// pairs, its --read mode and its handling of bad arguments. Runs the built binary.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/WarningInfo.h"
#include "tests/model/AppFixture.h"
#include "tests/support/FakeHttpServer.h"

namespace {

// What one run of the tool left behind: the exit code and both output streams, copied out of files
// that the next run overwrites. An Exit of -1 means the shell did not end normally, so it cannot
// be mistaken for the codes 0, 1 and 2 that the tests tell apart.
struct TRun {
  int Exit = -1;
  std::string Out, Err;
};

class AnnounceToolTest : public AppTest {
 protected:
  // Runs the tool with args (already shell-quoted where needed) and optional stdin text.
  TRun Run(const std::string& args, const std::string& input = "") {
    const std::string in = FDataDir + "/stdin", out = FDataDir + "/stdout",
                      err = FDataDir + "/stderr";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command starts. With no input the file is empty and the tool reads end of file instead of
    // waiting on a terminal.
    std::ofstream(in, std::ios::binary) << input;
    // The paths go into the shell line unquoted, so neither FDataDir nor the binary's path may
    // hold spaces or shell characters.
    const std::string cmd =
        std::string(QUOVIX_ANNOUNCE_BIN) + " " + args + " <" + in + " >" + out + " 2>" + err;
    const int status = std::system(cmd.c_str());
    TRun r;
    r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Out = Slurp(out);
    r.Err = Slurp(err);
    return r;
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = FDataDir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // A file that cannot be opened gives an empty string, not an error.
  static std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

  // kArgs and kJson hold the same values and must change together. --email stays last because a
  // later test cuts the text off there to put in another address.
  const std::string kArgs =
      "--version 1.1 --url https://example.org/download --qq 12345678 --group 87654321 "
      "--email me@example.org";
  const std::string kJson =
      "{\"NewSoftV\":\"1.1\",\"NewSoftUrl\":\"https://example.org/download\","
      "\"QQNum\":\"12345678\",\"QQGroupNum\":\"87654321\",\"Email\":\"me@example.org\"}";
};

// The publisher's steps of the README: a key pair, the page, the page inside HTML, signed.
TEST_F(AnnounceToolTest, MadeAndSignedPageIsAcceptedByTheProgram) {
  const std::string key = FDataDir + "/notice.key";
  TRun keygen = Run("--keygen " + key);
  ASSERT_EQ(keygen.Exit, 0) << keygen.Err;
  // 64 characters of key and a line end. This stops the test on failure because the key is cut out
  // of this output further down.
  ASSERT_EQ(keygen.Out.size(), 65u) << keygen.Out;
  EXPECT_EQ(Slurp(key + ".pub"), keygen.Out);
  struct stat st {};
  ASSERT_EQ(stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Slurp(key).size(), 65u);
  // Kept before the second --keygen, so the comparison shows that the refused run left the file's
  // bytes alone.
  const std::string secret = Slurp(key);
  TRun again = Run("--keygen " + key);
  EXPECT_EQ(again.Exit, 1);
  EXPECT_EQ(Slurp(key), secret) << "an existing key is never replaced";

  TRun made = Run(kArgs);
  ASSERT_EQ(made.Exit, 0) << made.Err;
  EXPECT_EQ(made.Out.rfind(std::string(kRemoteInfoStartMark) + "~12~", 0), 0u) << made.Out;
  EXPECT_EQ(made.Out.find(kJson), std::string::npos) << "the payload is enciphered";
  const std::string html = "<html><body>\n" + made.Out + "</body></html>\n";
  // The "-" makes the tool take the page from stdin, which is where Run puts html.
  TRun signedPage = Run("--sign - --key " + key, html);
  ASSERT_EQ(signedPage.Exit, 0) << signedPage.Err;
  EXPECT_EQ(signedPage.Out.rfind(html, 0), 0u) << "the page's bytes come first, unchanged";
  // Then the signed line naming the time of signing (UTC) and the announced version.
  const std::string stampLine =
      signedPage.Out.substr(html.size(), signedPage.Out.find('\n', html.size()) + 1 - html.size());
  // Cuts the mark off the front and the line end off the back, since ParseNoticeStamp gets only
  // what lies between them.
  const std::optional<TNoticeStamp> stamp = ParseNoticeStamp(
      stampLine.substr(std::string(kNoticeStampMark).size(),
                       stampLine.size() - std::string(kNoticeStampMark).size() - 1));
  ASSERT_TRUE(stamp) << stampLine;
  EXPECT_EQ(stampLine.rfind(kNoticeStampMark, 0), 0u) << stampLine;
  EXPECT_EQ(stamp->Version, "1.1");
  EXPECT_EQ(Run("--sign " + Write("signed.html", signedPage.Out) + " --key " + key).Exit, 1)
      << "a signed page is not signed twice";

  // Drops the line end, which would otherwise split the shell command.
  const std::string publicKey = keygen.Out.substr(0, 64);
  TRun checked =
      Run("--read " + Write("signed.html", signedPage.Out) + " --public-key " + publicKey);
  EXPECT_EQ(checked.Exit, 0) << checked.Err;
  EXPECT_EQ(checked.Out, kJson + "\n");
  // The same page without its signature: giving a public key makes the signature a condition,
  // while --read without a key accepts an unsigned page, as the next test shows.
  TRun unsignedRead = Run("--read " + Write("page.html", html) + " --public-key " + publicKey);
  EXPECT_EQ(unsignedRead.Exit, 1);
  EXPECT_NE(unsignedRead.Err.find("not signed"), std::string::npos) << unsignedRead.Err;

  // The handler refers to signedPage, which is declared earlier and so outlives the server.
  FakeHttpServer server(
      [&](const FakeRequest&) { return FakeResponse::Text(signedPage.Out, "text/html"); });
  FNoticePublicKey = publicKey;
  TWarningInfo& w = EvaluateWarningInfo(NewGlobal(server.Url("/info.html")));
  EXPECT_EQ(w.RemoteInfo.toJson(), kJson);
  EXPECT_EQ(w.WarningType, WarningType_Error);
  EXPECT_EQ(w.WarningText, kNewVersionNotice);
}

TEST_F(AnnounceToolTest, ReadPrintsTheAnnouncementOfAPage) {
  const std::string page = Run(kArgs).Out;
  TRun fromFile = Run("--read " + Write("page.txt", page));
  EXPECT_EQ(fromFile.Exit, 0) << fromFile.Err;
  EXPECT_EQ(fromFile.Out, kJson + "\n");

  // Blanks and a line break ahead of the start mark must not hide the announcement.
  TRun fromStdin = Run("--read -", "  \n" + page);
  EXPECT_EQ(fromStdin.Exit, 0) << fromStdin.Err;
  EXPECT_EQ(fromStdin.Out, kJson + "\n");
}

TEST_F(AnnounceToolTest, ReadFailsWithoutAnAnnouncement) {
  const std::string start = kRemoteInfoStartMark, end = kRemoteInfoEndMark;
  // Three ways to have no announcement: no marks, nothing between the marks, and text between them
  // that does not decipher to one.
  for (const std::string& page :
       {std::string("<html>nothing here</html>"), start + end, start + "{broken" + end}) {
    SCOPED_TRACE(page);
    TRun r = Run("--read " + Write("page.txt", page));
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find("no announcement"), std::string::npos) << r.Err;
  }
  TRun missing = Run("--read " + FDataDir + "/no-such-file");
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_NE(missing.Err.find("cannot read"), std::string::npos) << missing.Err;
}

TEST_F(AnnounceToolTest, BadArgumentsGetUsageAndExitTwo) {
  // Covers no arguments, unknown, incomplete, repeated and stray ones, and options that do not go
  // together; the last --qq repeats the one in kArgs. Exit 2 marks a wrong command line, 1 a task
  // that failed, so the file names here need not exist.
  for (const std::string& args :
       {std::string(""), std::string("--frobnicate"), std::string("--version"),
        std::string("extra"), std::string("--version 1.1"), std::string("--url http://x"),
        std::string("--read page.txt --version 1.1"), kArgs + " --qq 23456789",
        std::string("--read a --read b"), std::string("--sign page.txt"),
        std::string("--keygen k --sign page.txt"), std::string("--public-key 00"),
        std::string("--read a --key k")}) {
    SCOPED_TRACE(args);
    TRun r = Run(args);
    EXPECT_EQ(r.Exit, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find("Usage:"), std::string::npos) << r.Err;
  }
  // Help that was asked for is a success and goes to stdout, unlike the usage text after an error.
  TRun help = Run("--help");
  EXPECT_EQ(help.Exit, 0);
  EXPECT_NE(help.Out.find("Usage:"), std::string::npos);
}

TEST_F(AnnounceToolTest, AnnouncementIsCheckedUnlessToldOtherwise) {
  TRun bad = Run("--version 1.1 --url https://example.org --qq 123 --group 87654321");
  EXPECT_EQ(bad.Exit, 1);
  EXPECT_EQ(bad.Out, "");
  EXPECT_NE(bad.Err.find("QQNum"), std::string::npos) << bad.Err;

  // The old --email is cut off first, as a repeated option would end in exit 2 before the address
  // is looked at. The four escaped bytes are one UTF-8 character outside the basic plane, which
  // the tool must refuse rather than lose.
  TRun lossy =
      Run(kArgs.substr(0, kArgs.find("--email")) + "--email 'a\xF0\x9F\x98\x80@example.org'");
  EXPECT_EQ(lossy.Exit, 1);
  EXPECT_EQ(lossy.Out, "");
  EXPECT_NE(lossy.Err.find("encoding"), std::string::npos) << lossy.Err;

  // Also covers the --name=value form. --no-check lets through the three-digit number refused
  // above, and the left-out email comes back as an empty field, not a missing one.
  TRun forced = Run("--version=2.0 --url=ftp://example.org --qq=123 --group=87654321 --no-check");
  ASSERT_EQ(forced.Exit, 0) << forced.Err;
  TRun read = Run("--read " + Write("page.txt", forced.Out));
  EXPECT_EQ(read.Out,
            "{\"NewSoftV\":\"2.0\",\"NewSoftUrl\":\"ftp://example.org\",\"QQNum\":\"123\","
            "\"QQGroupNum\":\"87654321\",\"Email\":\"\"}\n");
}

}  // namespace
