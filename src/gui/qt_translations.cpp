/*
 * Switches the translation of Qt's own texts to the language of a text table. A call first takes
 * out the translator that an earlier call installed, then loads the Qt base catalogue for the new
 * language code and installs it. A static pointer carries the installed translator from one call
 * to the next. When no catalogue is installed, Qt falls back to the English texts in its own code.
 */
#include "gui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace plexor::gui {

void follow_language(const language::LangTable& texts) {
    // The translator now in use, or null while Qt shows its own English; it is set only after both
    // load and install have succeeded.
    static QTranslator* installed = nullptr;
    QCoreApplication* application = QCoreApplication::instance();
    // Translators are installed on the application object, so a call made before it exists changes
    // nothing and has to be repeated later.
    if (!application)
        return;
    // The old translator goes before the new one is tried, so a language without a catalogue gives
    // English and not the previous language.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        // The returns below leave the pointer as it is, so it must be null by then; otherwise the
        // next call would delete the same translator again.
        installed = nullptr;
    }
    const std::string_view code = language::language_code(texts.language());
    // A language without a code needs no catalogue: with the old translator gone, Qt's English is
    // what remains.
    if (code.empty())
        return;
    // The application is the parent, so a translator still installed at exit is deleted together
    // with it.
    auto* translator = new QTranslator(application);
    // The code is passed with its length because a string_view need not end in a null character. A
    // code "de" gives "qtbase_de", to which load adds the ".qm" ending itself.
    const QString file = QString::fromUtf8("qtbase_") +
                         QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
    if (translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        installed = translator;
    } else {
        // Reached when the catalogue was not found or not accepted. The translator would otherwise
        // stay with the application as an unused child, one more for each failed call.
        delete translator;
    }
}

}  // namespace plexor::gui
