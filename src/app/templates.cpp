// The document templates of the program. Each view module adds its template here with one line
// in RegisterTemplates, e.g.
//     factories.make[static_cast<int>(rv::TemplateKind::Publication)] = rv::MakePublicationTemplate;
#include "app/templates.h"

namespace rv {

void RegisterTemplates(TemplateFactories& factories) { (void)factories; }

}  // namespace rv
