/*
 * Parses RTF with ParseRtf, converts it to a QTextDocument with ToTextDocument and back with
 * FromTextDocument, and expects the model unchanged at several resolutions. Other tests check that
 * alignment, font, size and indents reach Qt as expected, and that tables, page breaks and control
 * characters survive the round trip. Text typed straight into a QTextEdit is also converted to the
 * model.
 */
#include "ui/rtf/rtf_text_document.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextEdit>

#include "core/rtf/rtf_reader.h"

namespace rv::rtf {
namespace {

Document Sample() {
  return ParseRtf(
             R"({\rtf1{\fonttbl{\f0 DejaVu Sans;}{\f1 DejaVu Serif;}}\deff0 )"
             R"(\pard\qc{\b\fs36 Otsikko}\par)"
             R"(\pard\li1134\ri567\fi-283\qj T\u228?m\u228? on {\i kursiivia}, {\ul alleviivattua})"
             R"( ja {\f1\fs21 toista}.\line Uusi rivi\tab sarkain\~\u8364?\par)"
             R"(\pard\qr\par)"
             R"(\pard\li-15 \u-10179?\u-8704? loppu\par})")
      .document;
}

TEST(RtfTextDocument, ModelSurvivesTheWayThroughQtAtSeveralResolutions) {
  const Document doc = Sample();
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  // Twips are turned into pixels and back at each resolution, so a rounding loss at any one of
  // them would show up as a changed model.
  for (double dpi : {72.0, 96.0, 120.0, 144.0}) {
    QTextDocument text;
    ToTextDocument(doc, text, dpi);
    EXPECT_EQ(FromTextDocument(text, dpi), doc) << dpi;
  }
}

TEST(RtfTextDocument, TablesPageBreaksAndControlCharactersSurviveTheWayThroughQt) {
  const Document doc = ParseRtf(
                           R"({\rtf1\trowd\cellx2000\cellx4000\pard\intbl {\b a}\cell b\par c\cell\row)"
                           R"(\pard eka\'0csivu\page toka\par})")
                           .document;
  ASSERT_EQ(doc.paragraphs.size(), 5u);
  ASSERT_TRUE(doc.paragraphs[4].format.pageBreakBefore);
  QTextDocument text;
  ToTextDocument(doc, text, 96.0);
  // The paragraph after \page is the fifth, index 4, and its break becomes Qt's always-before
  // policy.
  EXPECT_EQ(text.findBlockByNumber(4).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
  EXPECT_EQ(FromTextDocument(text, 96.0), doc);
}

TEST(RtfTextDocument, FormatsAndIndentsReachQt) {
  QTextEdit edit;
  const double dpi = edit.logicalDpiX();
  ToTextDocument(Sample(), *edit.document(), dpi);
  QTextDocument& text = *edit.document();
  EXPECT_EQ(text.blockCount(), 4);
  // Qt's plain text shows the non-breaking space from \~ as a plain space, so the expected text
  // replaces U+00A0.
  EXPECT_EQ(text.toPlainText(), QString::fromStdU16String(PlainText(Sample())).replace(QChar(0x00A0), ' '));

  const QTextBlock heading = text.begin();
  EXPECT_EQ(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  const QTextCharFormat headingChars = heading.begin().fragment().charFormat();
  EXPECT_EQ(headingChars.fontWeight(), QFont::Bold);
  // \fs36 counts half points, so the heading is 18 points.
  EXPECT_DOUBLE_EQ(headingChars.fontPointSize(), 18.0);
  EXPECT_EQ(headingChars.fontFamilies().toStringList(), QStringList{"DejaVu Sans"});

  const QTextBlockFormat body = heading.next().blockFormat();
  // The margins are twips scaled by dpi/1440; at 96 dpi, for example, 1134 twips give 75.6 pixels.
  EXPECT_DOUBLE_EQ(body.leftMargin(), 1134 * dpi / 1440.0);
  EXPECT_DOUBLE_EQ(body.rightMargin(), 567 * dpi / 1440.0);
  EXPECT_DOUBLE_EQ(body.textIndent(), -283 * dpi / 1440.0);
  EXPECT_EQ(body.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
}

TEST(RtfTextDocument, TextTypedInQtBecomesModelText) {
  QTextEdit edit;
  edit.setPlainText(QString::fromUtf8("eka rivi\ntoka ✓"));
  QTextCursor cursor(edit.document());
  cursor.movePosition(QTextCursor::End);
  // The image is left out of the model, since the expected plain text holds only the characters.
  cursor.insertImage(QImage(2, 2, QImage::Format_RGB32));
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.insertText("!", bold);
  const Document doc = FromTextDocument(*edit.document(), edit.logicalDpiX());
  ASSERT_EQ(doc.paragraphs.size(), 2u);
  EXPECT_EQ(PlainText(doc), u"eka rivi\ntoka \u2713!");
  // The bold "!" becomes its own run at the end, and the runs before it stay not bold.
  EXPECT_TRUE(doc.paragraphs[1].runs.back().format.bold);
  EXPECT_FALSE(doc.paragraphs[1].runs.front().format.bold);
}

}  // namespace
}  // namespace rv::rtf
