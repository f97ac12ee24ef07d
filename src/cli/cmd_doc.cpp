// ravika-cli doc: a plain document as the document window takes it in, and saved as its
// Save As would save it, the filter chosen by the name's extension. Saving over an RTF file
// that holds content the document could not keep is refused.
#include <cstdio>
#include <string>

#include "cli/cli_command.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/rtf/rtf_document.h"
#include "core/rtf/rtf_reader.h"
#include "core/views/rtf_doc.h"

namespace rv::cli {
namespace {

int RunDoc(const Args& args) {
  const bool save = args.size() == 3 && args[1] == "--save";
  if (args.size() != 1 && !save) return Fail("usage: doc FILE [--save OUT]");
  const std::string& file = args[0];
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) return Fail("cannot read " + file);

  CRtfDoc doc;
  if (!doc.Load(file, IsUtf8Text(bytes))) return Fail(doc.LastError());
  if (save) {
    const int filter = SaveFilterForName(args[2], doc.isUnicodeText);
    const std::string out = WithDefaultExtension(args[2], filter);
    // No question can be asked here: the file that holds what the document could not keep
    // stays as it is.
    if (doc.SavingLosesContent(out))
      return Fail(out + " holds content that saving would lose (" + rtf::DroppedNames(doc.DroppedContent()) +
                  "); not saved");
    if (!doc.SaveAs(out, filter, doc.Content())) return Fail("cannot save " + out + ": " + doc.LastError());
    return 0;
  }
  const std::string text = Utf16ToUtf8(rtf::PlainText(doc.Content()));
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
  return 0;
}

const Registrar doc_command({"doc",
                             "doc FILE [--save OUT]  (a text or RTF document's text; saved to OUT "
                             "as RTF or text by OUT's extension)",
                             &RunDoc});

}  // namespace
}  // namespace rv::cli
