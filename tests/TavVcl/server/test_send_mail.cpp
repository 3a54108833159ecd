// The client's SendMail over the shared SMTP core: the lists, the copies
// and the blind copies, the port given apart from the server, an HTML
// body, and an attachment that cannot be read, which sends nothing.
#include <gtest/gtest.h>

#include "SmtpSink.h"
#include "TavVcl/server/KwMail.h"

namespace {

TEST(SendMail, ListsCopiesPortAndHtmlBody) {
  tavtest::SmtpSink sink;
  std::string error;
  ASSERT_EQ(SendMail("Relevé", "<html><head></head><body>ok</body></html>", "smtp://127.0.0.1:1", "", "a@example.org",
                     "", "b@example.org;;c@example.org", "d@example.org", "e@example.org", {}, sink.Port(), error),
            0)
      << error;
  const std::string d = sink.Dialogue();
  for (const char* line : {"RCPT TO:<b@example.org>", "RCPT TO:<c@example.org>", "RCPT TO:<d@example.org>",
                           "RCPT TO:<e@example.org>", "To: <b@example.org>, <c@example.org>", "Cc: <d@example.org>",
                           "Content-Type: text/html; charset=UTF-8"})
    EXPECT_NE(d.find(line), std::string::npos) << line << "\n" << d;
  // The blind copy is a recipient and in no header.
  EXPECT_EQ(d.find("e@example.org"), d.rfind("e@example.org")) << d;
}

TEST(SendMail, AnUnreadableAttachmentSendsNothing) {
  std::string error;
  EXPECT_NE(SendMail("s", "<div class=\"x\">b</div>", "127.0.0.1", "", "a@example.org", "", "b@example.org", "", "",
                     {"/nonexistent/LctAuto.log"}, 1, error),
            0);
  EXPECT_EQ(error, "pièce jointe illisible : /nonexistent/LctAuto.log");
  EXPECT_NE(SendMail("s", "b", "127.0.0.1", "", "a@example.org", "", " ; ", "", "", {}, 1, error), 0);
  EXPECT_EQ(error, "aucun destinataire");
}

}  // namespace
