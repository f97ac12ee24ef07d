// The document templates of the program. Each view module adds its template here with one line
// in RegisterTemplates, e.g.
//     factories.make[static_cast<int>(rv::TemplateKind::Publication)] = rv::MakePublicationTemplate;
#include "app/templates.h"

#include "ui/library/library_template.h"
#include "ui/views/article_template.h"
#include "ui/views/publication_template.h"
#include "ui/views/rtf_template.h"

namespace rv {

void RegisterTemplates(TemplateFactories& factories) {
  factories.make[static_cast<int>(TemplateKind::Publication)] = MakePublicationTemplate;
  factories.make[static_cast<int>(TemplateKind::Library)] = MakeLibraryTemplate;
  factories.make[static_cast<int>(TemplateKind::Article)] = MakeArticleTemplate;
  factories.make[static_cast<int>(TemplateKind::TextDocument)] = MakeRtfTemplate;
}

}  // namespace rv
