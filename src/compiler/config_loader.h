#pragma once

#include <cstdint>
#include <optional>

#include "common/xml_doc.h"
#include "compiler/compile_project.h"
#include "compiler/device_parameters.h"
#include "compiler/project_documents.h"
#include "compiler/tables.h"

namespace plexor::compiler {

// What one table build works on: the parameter record and the ten tables.
struct CompileModel {
    DeviceParameters Device_Parameters;
    CompileTables Tables;
};

// Every field to its reset value, the ten counts 0, the main table addresses.
void Reset_Parameters(DeviceParameters& parameters);

// ParGen.xml into the record; nothing happens when the document is absent.
// Missing elements and text that is not integer text take element defaults.
void Read_General_Parameters(DeviceParameters& parameters, const LoadedDocument& par_gen);

// The table readers, in the order Read_All_Tables runs them. They never fail on
// a value (a missing or unreadable one takes its default); they fail only on a
// document with more rows than its table holds, and then the model is partly
// filled and must not be written.
std::optional<DocumentError> Read_SDO_Client(CompileModel& model, const ProjectDocuments& docs);
std::optional<DocumentError> Read_SDO_Server(CompileModel& model, const ProjectDocuments& docs);
std::optional<DocumentError> Read_RPDO(CompileModel& model, const ProjectDocuments& docs);
std::optional<DocumentError> Read_TPDO(CompileModel& model, const ProjectDocuments& docs);
std::optional<DocumentError> Read_NodeGuard(CompileModel& model, const ProjectDocuments& docs);
std::optional<DocumentError> Read_EMCY(CompileModel& model, const ProjectDocuments& docs);

// Runs the six readers in order and stores the ten counts into the record.
std::optional<DocumentError> Read_All_Tables(CompileModel& model, const ProjectDocuments& docs);

}  // namespace plexor::compiler
