#pragma once

namespace plexor::update {

// The four choices of an update dialog. Each dialog keeps its own, all set
// at start, and they keep the user's last choice for the run. The read-back
// choices are handed on as they stand, whatever the write choices are.
struct Update_Flags {
    bool Write_Firmware = true;
    bool Read_Back_Firmware = true;
    bool Write_Configuration = true;
    bool Read_Back_Configuration = true;

    friend bool operator==(const Update_Flags&, const Update_Flags&) = default;
};

}  // namespace plexor::update
