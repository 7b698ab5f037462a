#include "compiler/configuration.h"

#include "common/int_text.h"

namespace plexor::compiler {

const LoadedDocument& Configuration::document(const documents::DocumentSpec& spec) const {
    for (std::size_t i = 0; i < documents::kAllDocuments.size(); ++i) {
        if (documents::kAllDocuments[i] == &spec)
            return documents[i];
    }
    return kNoDocument;
}

namespace {

bool eds_document(const documents::DocumentSpec& spec) {
    return &spec == &documents::kParGen || &spec == &documents::kRpdoDef ||
           &spec == &documents::kTransmitPdo || &spec == &documents::kSdoServer;
}

}  // namespace

std::unique_ptr<Configuration> Read_Configuration(const std::filesystem::path& project_dir,
                                                  Reading reading) {
    auto out = std::make_unique<Configuration>();
    out->project_dir = project_dir;
    out->values.clear();
    const bool values = reading != Reading::EdsDocuments;
    for (std::size_t i = 0; i < documents::kAllDocuments.size(); ++i) {
        const documents::DocumentSpec& spec = *documents::kAllDocuments[i];
        if (reading == Reading::EdsDocuments && !eds_document(spec))
            continue;
        LoadedDocument& loaded = out->documents[i];
        loaded = load_document(project_dir / spec.file);
        if (values && !out->unreadable)
            out->unreadable = read_project_document(spec, loaded, out->values);
        // The values hold their own copies of the texts: the tree goes at
        // once when nothing else reads it, and only its status stays.
        if (reading == Reading::Values && &spec != &documents::kParGen && loaded.loaded()) {
            loaded.doc.reset();
            loaded.text.reset();
        }
    }

    // The type as the configurator reads it: a missing document or element,
    // or text that is no number, is the older device.
    const LoadedDocument& par_gen = out->document(documents::kParGen);
    if (par_gen.loaded()) {
        if (const auto text =
                child_text(document_root(par_gen.doc), documents::par_gen::Device_Type.name()))
            out->device_type = device_type_of(int_text_or(*text, 0));
    }
    if (out->unreadable)
        out->values.clear();
    return out;
}

std::string unreadable_text(const DocumentError& error) {
    const bool located = error.text.starts_with("line ");
    return error.document +
           (located ? " cannot be read as XML (" + error.text + ")" : " " + error.text);
}

}  // namespace plexor::compiler
