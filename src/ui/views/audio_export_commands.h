// The sound-file commands of the views: the audio book of a publication (3013), and one sound
// file of an article or of a reading view's marked text (3027). The export itself is the core's;
// this asks for the place, runs the progress window and shows the report.
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace ph {
class CVsaValReader;
}

namespace rv {

class IViewEnvironment;

// Both commands speak only with the synthesizer kinds "SAPI4" and "SAPI5".
bool AudioExportAvailable();

// 3013: asks a folder ("Minne tallennetaan") and exports the whole publication into it.
void SaveAudioBookCommand(QWidget* view, IViewEnvironment& env, const std::string& controlPath);
// 3027 of the table of contents: one article (1-based number; 0 = none) into one file.
void SaveArticleAudioCommand(QWidget* view, IViewEnvironment& env, ph::CVsaValReader* reader,
                             int articleNumber);
// 3027 of a reading view: `text` (the selection, or the whole text) cut at the file-break tag.
void SaveTextAudioCommand(QWidget* view, IViewEnvironment& env, const QString& text);

}  // namespace rv
