// A process whose first act on the HTML conversion is a switch of
// preformatted mode still escapes "&", "<", ">" and double quotes: the
// conversion table always holds its entities. This needs a fresh process, so
// it is a program of its own.
#include <gtest/gtest.h>

#include "data/txtoutputstream.h"
#include "html/txthtmloutput.h"

TEST(HtmlFreshProcess, EntitiesSurviveASwitchOfPreformattedModeFirst) {
  txtStringOutputStream text(256);
  txtHtmlOutput page(&text, false, false);
  page.setPreformatted(false);
  page.write("a<b&c \"d\" >");
  EXPECT_STREQ(text.text(), "a&lt;b&amp;c &quot;d&quot; &gt;");
}
