#pragma once

#include "compiler/document_fields.h"

namespace plexor::compiler {

// The attributes the compact build and the table build read from the rows of
// each table document.
inline constexpr RowLayout<7> kSdoLayout{
    {"conf", "IndexA", "SubindexA", "devIDB", "IndexB", "SubindexB", "nbyteB"}};
inline constexpr RowLayout<7> kSdoServerLayout{
    {"Address", "HiWord", "LoWord", "R_W", "Index", "SubIndex", "nByte"}};
inline constexpr RowLayout<3> kEmcyDefLayout{{"ID_EMCY", "EMCY_Error_Code", "Error_Register"}};
// The registers inside the frame nodes of emcyword.xml.
inline constexpr RowLayout<2> kEmcyWordLayout{{"Dati_Word", "Dati_Byte"}};
inline constexpr RowLayout<4> kRpdoDefLayout{{"cobid", "id_dev_orig", "dimension", "TimeOut"}};
inline constexpr RowLayout<4> kSdoPdoLayout{{"index", "subindex", "nrpdo", "poscomp"}};
inline constexpr RowLayout<6> kTransmitPdoLayout{
    {"COB-ID", "Dimension", "SMA", "OnChange", "OnTimer", "Timer"}};
inline constexpr RowLayout<4> kTransmitPdoDefineLayout{
    {"Index", "NrPdo", "PosComp", "Send_on_Write"}};
inline constexpr RowLayout<3> kNodeGuardLayout{{"NodeID", "GuardTime", "LifeTimeFactor"}};

}  // namespace plexor::compiler
