// The built-in English texts, one array per block of 100 slots. Each array
// holds the block's used entries from entry 0 onward; the rest of the block is
// filled with the blank text " " when the table is assembled. Leading and
// trailing blanks are part of the texts.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "language/lang_table.h"

namespace plexor::language {
namespace {

// One blank, not an empty string: a slot without a text has length 1, so a test with empty() does
// not find it. Inside the arrays it also holds places open, so that the texts behind a gap keep
// their numbers. In block 4 the five entries 445 to 449 keep "Enable SYNC.     Time (ms)" at 450;
// without them that text would move to 445 and the texts after it would move too.
constexpr std::string_view kUnused = " ";

// Block 0: main window TFPlexoreFirmWare.
constexpr std::string_view kBlock0[] = {
    "Begin",                                                               // 0
    "Step 1",                                                              // 1
    "Step 2",                                                              // 2
    "Step 3",                                                              // 3
    "Step 4",                                                              // 4
    "Step 5",                                                              // 5
    "Step 6",                                                              // 6
    "Step 7",                                                              // 7
    "Step 8",                                                              // 8
    "None Configuration Opened ",                                          // 9
    "Use Step1 to open or create new configuration",                       // 10
    "Opened Configuration of the Converter : ",                            // 11
    "Information",                                                         // 12
    "Options",                                                             // 13
    "Close Configurator",                                                  // 14
    "New Configuration",                                                   // 15
    "Open Configuration",                                                  // 16
    "Update Device",                                                       // 17
    "Error! Project not Valid",                                            // 18
    "New Version Available. Click Here for more Details",                  // 19
    "Set Communication",                                                   // 20
    "Step 9",                                                              // 21
    "Set Client SDO",                                                      // 22
    "Set Server SDO",                                                      // 23
    "Set Emergency",                                                       // 24
    "Define Emergency",                                                    // 25
    "Set Receive PDO",                                                     // 26
    "Define PDO",                                                          // 27
    "Set Transmit PDO",                                                    // 28
    "Define PDO",                                                          // 29
    "Set Node Guarding",                                                   // 30
    "EDS File",                                                            // 31
    "Update by USB",                                                       // 32
    "Update by CAN",                                                       // 33
    "Error! Configurations and settings cannot be kept in this folder: ",  // 34
    "Error! The settings file cannot be read, so it is kept as it is and changed "
    "settings are not saved: ",  // 35 the file and the reason follow
    "DCF File",                  // 36
    "Check Configuration",       // 37
};

// Block 1: new configuration TFNew_Project.
constexpr std::string_view kBlock1[] = {
    "Create New Configuration",                                           // 100
    "Create New Configuration",                                           // 101
    "Name of the new Configuration",                                      // 102
    "OK",                                                                 // 103
    "Cancel",                                                             // 104
    "Error! Name project is not valid",                                   // 105
    "Error! Name project is not valid because directory already exists",  // 106
    "Error! Name Project is not valid",                                   // 107
    "Insert here the name of new configuration",                          // 108
    "Confirm the Name of new Configuration",                              // 109
    "Cancel the New Configuration",                                       // 110
};

// Block 2: open configuration TFOpenConf.
constexpr std::string_view kBlock2[] = {
    "Open Configuration",                               // 200
    "Open an Existing Configuration",                   // 201
    "List of Avaliable Configurations",                 // 202
    "OK",                                               // 203
    "Cancel",                                           // 204
    "Select from this list the configuration to open",  // 205
    "Open the Selected Configuration",                  // 206
    "Cancel open of Configuration",                     // 207
};

// Block 3: software options TFSoftOptions.
constexpr std::string_view kBlock3[] = {
    "Software Options",                                              // 300
    "Software Options",                                              // 301
    "Language",                                                      // 302
    "Connection Options",                                            // 303
    "Selected Language : ",                                          // 304
    "Page ",                                                         // 305
    " / ",                                                           // 306
    "Previous",                                                      // 307
    "Next",                                                          // 308
    "Enable Internet Connection",                                    // 309
    "Check Software Update at Start of Program",                     // 310
    "Check Available Update",                                        // 311
    "OK",                                                            // 312
    "Cancel",                                                        // 313
    "New Version Available. Click Here for more Details",            // 314
    "No Update Available",                                           // 315
    "Do you want to change the Language from ",                      // 316
    " to ",                                                          // 317
    "?",                                                             // 318
    "Software Settings",                                             // 319
    "Jump into next field in the tables by pressing the Enter Key",  // 320
    "Enable Auto Size of Table Columns by Double Click",             // 321
    "Checking for Update...",                                        // 322
};

// Block 4: communication parameters TFParGen. Entries 45 to 49 belong to no
// control or message of the form and hold the blank text.
constexpr std::string_view kBlock4[] = {
    "Set Communication",                                                                     // 400
    "Set Communication Setting",                                                             // 401
    "OK",                                                                                    // 402
    "Cancel",                                                                                // 403
    " Select Device ",                                                                       // 404
    "Device till April 2014 (with Jumper)",                                                  // 405
    "Device from May 2014 (with Dip-Switch)",                                                // 406
    " CANopen ",                                                                             // 407
    "Device ID",                                                                             // 408
    "Baudrate",                                                                              // 409
    "Set Operational State at Start-Up",                                                     // 410
    "Network Start at Start-up. Delay (s)",                                                  // 411
    "SDO Client TimeOut (1/10 ms)",                                                          // 412
    "Set CANopen State on Modbus",                                                           // 413
    "Enable NodeGuard",                                                                      // 414
    " Modbus TCP Slave ",                                                                    // 415
    "IP ADDRESS",                                                                            // 416
    "SUBNET Mask",                                                                           // 417
    "GATEWAY",                                                                               // 418
    "Port",                                                                                  // 419
    "Collapse",                                                                              // 420
    "Expand",                                                                                // 421
    "Error CANopen!! Device ID must be between 1 and 127",                                   // 422
    "Error CANopen!! Delay must be between 0 and 255 seconds",                               // 423
    "Error CANopen!! TimeOut SDO must be between 0 and 100000",                              // 424
    "Error CANopen!! Register for Set CANopen State on Modbus must be between 0 and 65535",  // 425
    "Error CANopen!! Register 1 for NodeGuard must be between 0 and 65535",                  // 426
    "Error CANopen!! Register for Set CANopen State on Modbus must be different from "
    "Register 1 of NodeGuard",                                                    // 427
    "Error CANopen!! Register 2 for NodeGuard must be between 0 and 65535",       // 428
    "Error CANopen!! Register 1 and Register 2 for NodeGuard must be different",  // 429
    "Error CANopen!! Register for Set CANopen State on Modbus must be different from "
    "Register 2 of NodeGuard",                                                             // 430
    "Error Modbus TCP Slave!! IP Address 1 must be between 0 and 255",                     // 431
    "Error Modbus TCP Slave!! IP Address 2 must be between 0 and 255",                     // 432
    "Error Modbus TCP Slave!! IP Address 3 must be between 0 and 255",                     // 433
    "Error Modbus TCP Slave!! IP Address 4 must be between 0 and 255",                     // 434
    "Error Modbus TCP Slave!! SUBNET Mask 1 must be between 0 and 255",                    // 435
    "Error Modbus TCP Slave!! SUBNET Mask 2 must be between 0 and 255",                    // 436
    "Error Modbus TCP Slave!! SUBNET Mask 3 must be between 0 and 255",                    // 437
    "Error Modbus TCP Slave!! SUBNET Mask 4 must be between 0 and 255",                    // 438
    "Error Modbus TCP Slave!! GATEWAY IP 1 must be between 0 and 255",                     // 439
    "Error Modbus TCP Slave!! GATEWAY IP 2 must be between 0 and 255",                     // 440
    "Error Modbus TCP Slave!! GATEWAY IP 3 must be between 0 and 255",                     // 441
    "Error Modbus TCP Slave!! GATEWAY IP 4 must be between 0 and 255",                     // 442
    "Error Modbus TCP Slave!! PORT must be between 0 and 65535",                           // 443
    "Do you want to exit without saving changes?",                                         // 444
    kUnused,                                                                               // 445
    kUnused,                                                                               // 446
    kUnused,                                                                               // 447
    kUnused,                                                                               // 448
    kUnused,                                                                               // 449
    "Enable SYNC.     Time (ms)",                                                          // 450
    "Error CANopen!! SYNC Time must be between 1 and 4200000 ms",                          // 451
    "Heartbeat Time (ms)",                                                                 // 452
    "Error CANopen!! Heartbeat Time must be between 0 and 60000 ms",                       // 453
    "Ethernet Conf by SDO",                                                                // 454
    "Error CANopen!! Ethernet Configuration SDO Index must be between 0x6000 and 0x6FFF",  // 455
    "Error Select Device!! Choose the device in the list",                                 // 456
    "Error CANopen!! Choose the Baudrate in the list",                                     // 457
    "Error!! The saved settings cannot be read, the defaults are shown and OK replaces "
    "the file ",  // 458
};

// Block 5: SDO client table TFSDOClient.
constexpr std::string_view kBlock5[] = {
    "SDO Client Access",                           // 500 caption
    "SDO Client Access Definition",                // 501
    "OK",                                          // 502
    "Cancel",                                      // 503
    "Delete Row",                                  // 504
    "Insert Row",                                  // 505
    "N",                                           // 506 column headers 0 to 9
    "Address",                                     // 507
    "Hi Byte",                                     // 508
    "Lo Byte",                                     // 509
    "R/W",                                         // 510
    "Device ID",                                   // 511
    "Index",                                       // 512
    "SubIndex",                                    // 513
    "NByte",                                       // 514
    "Mnemonic",                                    // 515
    "Error row ",                                  // 516
    "!! Address must be between 0 and 65535",      // 517 check suffixes 1 to 9
    "!! Address is already used",                  // 518
    "!! Hi Byte must be between 0 and 4",          // 519
    "!! Lo Byte must be between 0 and 4",          // 520
    "!! R/W must be or ReadOnly or ReadWrite",     // 521
    "!! Device ID must be between 1 and 127",      // 522
    "!! Index must be between 0x1000 and 0xFFFF",  // 523
    "!! SubIndex must be between 0 and 255",       // 524
    "!! NByte must be 1 or 2 or 4",                // 525
    "Are you sure to delete the Row number ",      // 526
    "Warning! The document holds more rows than the table, so the last ones were not loaded and OK "
    "will drop them: ",  // 527
    "Warning! The document cannot be read, so the table opens empty; Cancel leaves the file as it "
    "is, OK replaces it: ",                                               // 528
    "Warning! The pasted text did not fit into the table and was cut: ",  // 529
    "Error! A cell holds at most 4096 bytes of text, so longer text was not taken; "
    "first in row ",  // 530 the row follows
    // 531 blank row with data below
    "!! The row is blank while rows below it hold data: fill it or delete it",
    // 532 paste cut: rows left out, lines, R
    "%1 of the %2 pasted rows did not fit below row %3 and were not pasted",
    // 533 paste cut: cells left out, widest line
    "%1 of the %2 pasted columns did not fit beside the last column and were not pasted",
    "%1 accepts only %2: \"%3\" was not taken",  // 534 not an item: header, items, text
};

// Block 6: SDO server table TFSDOServer.
constexpr std::string_view kBlock6[] = {
    "SDO Server Access",                           // 600 caption
    "SDO Server Access Definition",                // 601
    "OK",                                          // 602
    "Cancel",                                      // 603
    "Delete Row",                                  // 604
    "Insert Row",                                  // 605
    "N",                                           // 606 column headers 0 to 8
    "Address",                                     // 607
    "Hi Byte",                                     // 608
    "Lo Byte",                                     // 609
    "R/W",                                         // 610
    "Index",                                       // 611
    "SubIndex",                                    // 612
    "NByte",                                       // 613
    "Mnemonic",                                    // 614
    "Error row ",                                  // 615
    "!! Address must be between 0 and 65535",      // 616 check suffixes 1 to 8
    "!! Address is already used",                  // 617
    "!! Hi Byte must be between 0 and 4",          // 618
    "!! Lo Byte must be between 0 and 4",          // 619
    "!! R/W must be or ReadOnly or ReadWrite",     // 620
    "!! Index must be between 0x2000 and 0x5FFF",  // 621
    "!! SubIndex must be between 0 and 255",       // 622
    "!! NByte must be 1 or 2 or 4",                // 623
    "Are you sure to delete the Row number ",      // 624
    "Warning! The document holds more rows than the table, so the last ones were not loaded and OK "
    "will drop them: ",  // 625
    "Warning! The document cannot be read, so the table opens empty; Cancel leaves the file as it "
    "is, OK replaces it: ",                                               // 626
    "Warning! The pasted text did not fit into the table and was cut: ",  // 627
    "Error! A cell holds at most 4096 bytes of text, so longer text was not taken; "
    "first in row ",  // 628 the row follows
    // 629 blank row with data below
    "!! The row is blank while rows below it hold data: fill it or delete it",
    // 630 paste cut: rows left out, lines, R
    "%1 of the %2 pasted rows did not fit below row %3 and were not pasted",
    // 631 paste cut: cells left out, widest line
    "%1 of the %2 pasted columns did not fit beside the last column and were not pasted",
    "%1 accepts only %2: \"%3\" was not taken",  // 632 not an item: header, items, text
};

// Block 7: emergency access table TFEMCYAccess.
constexpr std::string_view kBlock7[] = {
    "Emergency Access",                                 // 700 caption
    "Emergency Access Definition",                      // 701
    "OK",                                               // 702
    "Cancel",                                           // 703
    "Delete Row",                                       // 704
    "Insert Row",                                       // 705
    "N",                                                // 706 column headers 0 to 4
    "Device ID",                                        // 707
    "Error Code",                                       // 708
    "Error Register",                                   // 709
    "Mnemonic",                                         // 710
    "Error row ",                                       // 711
    "!! Device ID must be between 1 and 127",           // 712 check suffixes 1 to 3
    "!! Error Code must be between 0x0000 and 0xFFFF",  // 713
    "!! Error Register must be between 0x00 and 0xFF",  // 714
    "Are you sure to delete the Row number ",           // 715
    "Warning! The document holds more rows than the table, so the last ones were not loaded and OK "
    "will drop them: ",  // 716
    "Warning! The document cannot be read, so the table opens empty; Cancel leaves the file as it "
    "is, OK replaces it: ",                                               // 717
    "Warning! The pasted text did not fit into the table and was cut: ",  // 718
    "Error! A cell holds at most 4096 bytes of text, so longer text was not taken; "
    "first in row ",  // 719 the row follows
    // 720 blank row with data below
    "!! The row is blank while rows below it hold data: fill it or delete it",
    // 721 paste cut: rows left out, lines, R
    "%1 of the %2 pasted rows did not fit below row %3 and were not pasted",
    // 722 paste cut: cells left out, widest line
    "%1 of the %2 pasted columns did not fit beside the last column and were not pasted",
    "%1 accepts only %2: \"%3\" was not taken",  // 723 not an item: header, items, text
    // 724 the count follows, 725 the file
    "The Modbus Registers defined on this frame are deleted with it: ",
    "Warning! The frame definitions cannot be read, so they could not follow the moved rows: ",
};

// Block 8: emergency frame definition TFEMCYDefine.
constexpr std::string_view kBlock8[] = {
    "Define Emergency Frames",                                       // 800
    "Define Modbus Registers for Emergency Frames",                  // 801
    "List of Emergency defined",                                     // 802
    "ID               Code           Register",                      // 803 (15 and 11 blanks)
    "List of Modbus Registers",                                      // 804
    "Relative to the EMCY Selected",                                 // 805
    "Create/Modify a Modbus Register",                               // 806
    "Index of Modbus Register",                                      // 807
    "Select the Byte to Put in the High",                            // 808
    "Part of the Modbus Register",                                   // 809
    "Select the Byte to Put in the Low",                             // 810
    "Part of the Modbus Register",                                   // 811
    "Create",                                                        // 812
    "Modify",                                                        // 813
    "Delete",                                                        // 814
    "Copy",                                                          // 815
    "Paste",                                                         // 816
    "OK",                                                            // 817
    "Cancel",                                                        // 818
    "Error!! Index of Modbus Register must be between 0 and 65535",  // 819
    "Error!! Index of Modbus Register is already used",              // 820
    "None",                                                          // 821
    // 822 The device's capacity, and what the next OK would lose.
    "Byte ",
    "Error!! The device holds at most 1024 Modbus Registers for Emergency Frames",  // 823
    "Warning! Modbus Registers whose frame is no longer in the list are not shown, "
    "and OK will remove them: ",  // 824
    "Warning! A document of this configuration cannot be read, "
    "so its contents are not shown: ",                                                // 825
    "Error!! The device holds at most 255 Modbus Registers for one Emergency Frame",  // 826
};

// Block 9: receive PDO access table TFPDOReceive.
constexpr std::string_view kBlock9[] = {
    "Receive PDO Access",                             // 900 caption
    "Receive PDO Access Definition",                  // 901
    "OK",                                             // 902
    "Cancel",                                         // 903
    "Delete Row",                                     // 904
    "Insert Row",                                     // 905
    "N",                                              // 906 column headers 0 to 4
    "Cob-ID",                                         // 907
    "Dimension",                                      // 908
    "TimeOut (ms)",                                   // 909
    "Mnemonic",                                       // 910
    "Error row ",                                     // 911
    "!! Cob-ID must be between 0x181 and 0x57F",      // 912 check suffixes 1 to 3
    "!! Dimension must be between 1 and 8",           // 913
    "!! TimeOut must be between 0 and 100000000 ms",  // 914
    "Are you sure to delete the Row number ",         // 915
    "Warning! The document holds more rows than the table, so the last ones were not loaded and OK "
    "will drop them: ",  // 916
    "Warning! The document cannot be read, so the table opens empty; Cancel leaves the file as it "
    "is, OK replaces it: ",                                               // 917
    "Warning! The pasted text did not fit into the table and was cut: ",  // 918
    "Error! A cell holds at most 4096 bytes of text, so longer text was not taken; "
    "first in row ",  // 919 the row follows
    // 920 blank row with data below
    "!! The row is blank while rows below it hold data: fill it or delete it",
    // 921 paste cut: rows left out, lines, R
    "%1 of the %2 pasted rows did not fit below row %3 and were not pasted",
    // 922 paste cut: cells left out, widest line
    "%1 of the %2 pasted columns did not fit beside the last column and were not pasted",
    "%1 accepts only %2: \"%3\" was not taken",  // 923 not an item: header, items, text
    // 924 the count follows, 925 the file
    "The Modbus Registers defined on this frame are deleted with it: ",
    "Warning! The frame definitions cannot be read, so they could not follow the moved rows: ",
};

// Block 10: receive PDO definition TFRPDODefine.
constexpr std::string_view kBlock10[] = {
    "Define Receive PDO Frames",                                     // 1000
    "Define Modbus Registers for Receive PDO Frames",                // 1001
    "List of Receive PDO Frames",                                    // 1002
    "Cob-ID        Dimension",                                       // 1003 (8 blanks)
    "List of Modbus Registers",                                      // 1004
    "Relative to the PDO Selected",                                  // 1005
    "Create/Modify a Modbus Register",                               // 1006
    "Index of Modbus Register",                                      // 1007
    "Select the Byte to Put in the High",                            // 1008
    "Part of the Modbus Register",                                   // 1009
    "Select the Byte to Put in the Low",                             // 1010
    "Part of the Modbus Register",                                   // 1011
    "Create",                                                        // 1012
    "Modify",                                                        // 1013
    "Delete",                                                        // 1014
    "Copy",                                                          // 1015
    "Paste",                                                         // 1016
    "OK",                                                            // 1017
    "Cancel",                                                        // 1018
    "Error!! Index of Modbus Register must be between 0 and 65535",  // 1019
    "Error!! Index of Modbus Register is already used",              // 1020
    "None",                                                          // 1021
    // 1022 The device's capacity, and what the next OK would lose.
    "Byte ",
    "Error!! The device holds at most 512 Modbus Registers for Receive PDO Frames",  // 1023
    "Warning! Modbus Registers whose frame is no longer in the list are not shown, "
    "and OK will remove them: ",  // 1024
    "Warning! A document of this configuration cannot be read, "
    "so its contents are not shown: ",  // 1025
};

// Block 11: transmit PDO access table TFPDOTransmit.
constexpr std::string_view kBlock11[] = {
    "Transmit PDO Access",                                           // 1100 caption
    "Transmit PDO Access Definition",                                // 1101
    "OK",                                                            // 1102
    "Cancel",                                                        // 1103
    "Delete Row",                                                    // 1104
    "Insert Row",                                                    // 1105
    "N",                                                             // 1106 column headers 0 to 7
    "Cob-ID",                                                        // 1107
    "Dimension",                                                     // 1108
    "Address Start",                                                 // 1109
    "On Change",                                                     // 1110
    "On Timer",                                                      // 1111
    "Timer (ms)",                                                    // 1112
    "Mnemonic",                                                      // 1113
    "Error row ",                                                    // 1114
    "!! Cob-ID must be between 0x181 and 0x57F",                     // 1115 check suffixes 1 to 6
    "!! Dimension must be between 1 and 8",                          // 1116
    "!! Adress start must be between 0 and 65535",                   // 1117
    "!! Adress start plus number registers must be minus of 65536",  // 1118
    "!! Address is already used ",                                   // 1119
    "!! Timer must be between 0 and 100000000 ms",                   // 1120
    "Are you sure to delete the Row number ",                        // 1121
    "Warning! The document holds more rows than the table, so the last ones were not loaded and OK "
    "will drop them: ",  // 1122
    "Warning! The document cannot be read, so the table opens empty; Cancel leaves the file as it "
    "is, OK replaces it: ",                                               // 1123
    "Warning! The pasted text did not fit into the table and was cut: ",  // 1124
    "Error! A cell holds at most 4096 bytes of text, so longer text was not taken; "
    "first in row ",  // 1125 the row follows
    // 1126 blank row with data below
    "!! The row is blank while rows below it hold data: fill it or delete it",
    // 1127 paste cut: rows left out, lines, R
    "%1 of the %2 pasted rows did not fit below row %3 and were not pasted",
    // 1128 paste cut: cells left out, widest line
    "%1 of the %2 pasted columns did not fit beside the last column and were not pasted",
    "%1 accepts only %2: \"%3\" was not taken",  // 1129 not an item: header, items, text
    // 1130 the count follows, 1131 the file
    "The Modbus Registers defined on this frame are deleted with it: ",
    "Warning! The frame definitions cannot be read, so they could not follow the moved rows: ",
};

// Block 12: transmit PDO definition TFTPDODefine.
constexpr std::string_view kBlock12[] = {
    "Define Transmit PDO Frames",                                    // 1200
    "Define Modbus Registers for Transmit PDO Frames",               // 1201
    "List of Transmit PDO Frames",                                   // 1202
    "Cob-ID          Dimension",                                     // 1203 (10 blanks)
    "List of Modbus Registers",                                      // 1204
    "Relative to the PDO Selected",                                  // 1205
    "Create/Modify a Modbus Register",                               // 1206
    "Index of Modbus Register",                                      // 1207
    "Select the Byte to Put in the High",                            // 1208
    "Part of the Modbus Register",                                   // 1209
    "Select the Byte to Put in the Low",                             // 1210
    "Part of the Modbus Register",                                   // 1211
    "Send PDO frame on Modbus Write",                                // 1212
    "False",                                                         // 1213
    "True",                                                          // 1214
    "Create",                                                        // 1215
    "Modify",                                                        // 1216
    "Delete",                                                        // 1217
    "Copy",                                                          // 1218
    "Paste",                                                         // 1219
    "OK",                                                            // 1220
    "Cancel",                                                        // 1221
    "Error!! Index of Modbus Register must be between 0 and 65535",  // 1222
    "Error!! Index of Modbus Register is already used",              // 1223
    "None",                                                          // 1224
    // 1225 The device's capacity, and what the next OK would lose.
    "Byte ",
    "Error!! The device holds at most 512 Modbus Registers for Transmit PDO Frames",  // 1226
    "Warning! Modbus Registers whose frame is no longer in the list are not shown, "
    "and OK will remove them: ",  // 1227
    "Warning! A document of this configuration cannot be read, "
    "so its contents are not shown: ",  // 1228
};

// Block 13: node guarding table TFNodeGuard.
constexpr std::string_view kBlock13[] = {
    "Node Guarding Access",                              // 1300 caption
    "Node Guarding Access Definition",                   // 1301
    "OK",                                                // 1302
    "Cancel",                                            // 1303
    "Delete Row",                                        // 1304
    "Insert Row",                                        // 1305
    "N",                                                 // 1306 column headers 0 to 4
    "Device ID",                                         // 1307
    "Guard Time",                                        // 1308
    "Life Time Factor",                                  // 1309
    "Mnemonic",                                          // 1310
    "Error row ",                                        // 1311
    "!! Device ID must be between 1 and 127",            // 1312 check suffixes 1 to 3
    "!! Guard Time must be between 1 and 65535 ms",      // 1313
    "!! Life Time Factor must be between 1 and 255 ms",  // 1314
    "Are you sure to delete the Row number ",            // 1315
    "Warning! The document holds more rows than the table, so the last ones were not loaded and OK "
    "will drop them: ",  // 1316
    "Warning! The document cannot be read, so the table opens empty; Cancel leaves the file as it "
    "is, OK replaces it: ",                                               // 1317
    "Warning! The pasted text did not fit into the table and was cut: ",  // 1318
    "Error! A cell holds at most 4096 bytes of text, so longer text was not taken; "
    "first in row ",  // 1319 the row follows
    // 1320 blank row with data below
    "!! The row is blank while rows below it hold data: fill it or delete it",
    // 1321 paste cut: rows left out, lines, R
    "%1 of the %2 pasted rows did not fit below row %3 and were not pasted",
    // 1322 paste cut: cells left out, widest line
    "%1 of the %2 pasted columns did not fit beside the last column and were not pasted",
    "%1 accepts only %2: \"%3\" was not taken",  // 1323 not an item: header, items, text
};

// Block 14: Ethernet update TFBootTCP. Entry 1 is followed on screen by the
// device code, so it ends with a blank.
constexpr std::string_view kBlock14[] = {
    "Update Firmware from Etherner (UDP)",  // 1400
    "Insert the IP Address of ",            // 1401
    "Check the Connection the device",      // 1402
    "Ping",                                 // 1403
    "Cancel",                               // 1404
    "Next",                                 // 1405
    "Update Device Options",                // 1406
    "Firmware",                             // 1407
    "Read Firmware when finish",            // 1408
    "Configuration",                        // 1409
    "Read Configuration when finish",       // 1410
    "Execute update firmware",              // 1411
    "Device Found!",                        // 1412
    "Device Not Found!",                    // 1413
    "Error!!! Check the Ip Address",        // 1414
    // 1415 An updater that cannot be started, the parameter document that cannot be written (the
    // path and the reason follow each), and the Ping button while a check runs.
    "Device not found in network",
    "Error!! The updater cannot be started: ",            // 1416
    "Error!! The update parameters cannot be written: ",  // 1417
    "Checking...",                                        // 1418
    // 1419 to 1425: the updater's run. What the progress window waits for
    // (the program follows) and how long (the seconds and the most follow);
    // how the updater ended (the program, the exit code, the signal, the
    // program and the seconds follow); a firmware image that is missing
    // (the file follows).
    "Waiting for the updater to end: ",
    "Seconds waited: ",
    "The updater has finished: ",
    "Error!! The updater ended with exit code: ",
    "Error!! The updater was stopped by signal: ",
    "Warning! The updater is still running and is no longer waited for: ",
    "Error!! The firmware image to write is missing: ",
};

// Block 15: serial update TFBootSer.
constexpr std::string_view kBlock15[] = {
    "Update Device by Serial",                           // 1500
    "Update Device Using the Serial Port",               // 1501
    "Follow these steps to update from RS232:",          // 1502
    "1 - Turn OFF the Device",                           // 1503
    "2 - Use the Dip-Switch to set the Boot Mode",       // 1504
    "3 - Select the COM Port for the Update",            // 1505
    "4 - Turn ON the Device",                            // 1506
    "Update COM Ports List",                             // 1507
    "Update Device Options",                             // 1508
    "Firmware",                                          // 1509
    "Read Firmware After Write",                         // 1510
    "Configuration",                                     // 1511
    "Read Configuration After Write",                    // 1512
    "Cancel",                                            // 1513
    "Next",                                              // 1514
    "Execute Update Firmware",                           // 1515
    "Error! Select the COM port to use for the Update",  // 1516
    "Error!! The updater cannot be started: ",           // 1517 the path and the reason follow
    // 1518 to 1524: as 1419 to 1425.
    "Waiting for the updater to end: ",
    "Seconds waited: ",
    "The updater has finished: ",
    "Error!! The updater ended with exit code: ",
    "Error!! The updater was stopped by signal: ",
    "Warning! The updater is still running and is no longer waited for: ",
    "Error!! The firmware image to write is missing: ",
};

// Block 16: the findings window TFCheckConfig and the check before anything
// is written for the device. "%1", "%2", ... stand for the values put in.
constexpr std::string_view kBlock16[] = {
    "Check Configuration",                                                         // 1600
    "What no single editor sees: the whole configuration checked",                 // 1601
    "Close",                                                                       // 1602
    "Check Again",                                                                 // 1603
    "Copy",                                                                        // 1604
    "Register Map",                                                                // 1605
    "Severity",                                                                    // 1606
    "Kind",                                                                        // 1607
    "Editor",                                                                      // 1608
    "Row",                                                                         // 1609
    "Column",                                                                      // 1610
    "Finding",                                                                     // 1611
    "Error",                                                                       // 1612
    "Warning",                                                                     // 1613
    "Editor check",                                                                // 1614
    "Build",                                                                       // 1615
    "Register used twice",                                                         // 1616
    "COB-ID used twice",                                                           // 1617
    "Dangling data",                                                               // 1618
    "EDS conformance",                                                             // 1619
    "All severities",                                                              // 1620
    "All kinds",                                                                   // 1621
    "Device tables",                                                               // 1622
    "%1 of %2",                                                                    // 1623
    "No finding: the configuration is ready for the device.",                      // 1624
    "%1 error(s), %2 warning(s)",                                                  // 1625
    "Double-click a finding (or press Enter) to open its editor at that place.",   // 1626
    "The tables cannot be counted while a document cannot be read.",               // 1627
    "Nothing is written while the configuration has errors. Correct them first.",  // 1628
    "The configuration has warnings. Continue anyway?",                            // 1629
    "Yes",                                                                         // 1630
    "No",                                                                          // 1631
    "OK",                                                                          // 1632
    "%1, register %2",                                                             // 1633
    "SDO client",            // 1634 the ten device tables
    "SDO server objects",    // 1635
    "SDO server registers",  // 1636
    "Receive PDOs",          // 1637
    "Receive PDO map",       // 1638
    "Transmit PDOs",         // 1639
    "Transmit PDO map",      // 1640
    "Node guarding",         // 1641
    "Emergencies",           // 1642
    // 1643 The check's sentences, also those plexor-cli check prints.
    "Emergency map",
    "Modbus register %1 (%2) is used by %3",  // 1644
    "COB-ID %1 is used by %2",                // 1645
    "%1 and %2",                              // 1646
    "The register belongs to %1 %2 of %3, which has %4 rows: the builds ignore it and the next "
    "OK of its definition form drops it",  // 1647
    "The register names no %1 of %2, which has %3 rows: the builds ignore it and the next OK of "
    "its definition form drops it",                                           // 1648
    "Register %1: both halves are None, so no byte of %2 %3 reaches it",      // 1649
    "Register %1: its high half takes byte %2 of %3 %4, which has %5 bytes",  // 1650
    "Register %1: its low half takes byte %2 of %3 %4, which has %5 bytes",   // 1651
    "%1 row(s) from row %2 on come after row %3, whose %4 is blank: the editor ignores them and "
    "its next OK drops them, while the compilation still reads them",  // 1652
    "%1 row(s) lie past the table's %2 rows: the editor does not load them and its next OK "
    "drops them",                             // 1653
    "emergency",                              // 1654
    "receive PDO",                            // 1655
    "transmit PDO",                           // 1656
    "The device images cannot be built: %1",  // 1657
    "The EDS file cannot be written: %1",     // 1658
    "The bit rate is 800 kbit/s, which the EDS file declares unsupported (BaudRate_800=0): a "
    "CANopen master's tool refuses to put the device on a network at this rate",  // 1659
    "The bit rate is 100 kbit/s, for which EDS and DCF files have no key: a CANopen master's tool "
    "cannot select it from the file and must be set to it by hand",  // 1660
    "Object %1 sub-index %2",                                        // 1661
    "%1 is given %2 bytes: a master expects sub-index 0 of a record to be the number of entries in "
    "1 byte (UNSIGNED8) and refuses the object",                                         // 1662
    "%1: sub-index 255 is reserved for the object's structure and a master refuses it",  // 1663
    "%1 is given %2 bytes here and %3 in row %4: the EDS file describes it twice with different "
    "data types, which a master refuses",  // 1664
    "%1 is used only by the device of type %3: its %2 register(s) reach nothing on this device "
    "and are not in its register map",  // 1665
    "%1: the Address Start of %2 row(s) is used only by the device of type %3: those registers "
    "reach nothing on this device and are not in its register map",  // 1666
    // An SDO row's half past its object's bytes: %1 the register, %2 the
    // byte, %3 the object, %4 its sub-index, %5 its bytes.
    "Register %1: its high half takes byte %2 of object %3 sub-index %4, which has %5 bytes",  // 1667
    "Register %1: its low half takes byte %2 of object %3 sub-index %4, which has %5 bytes",   // 1668
    kUnused,  // 1669
    kUnused,  // 1670
    kUnused,  // 1671
    kUnused,  // 1672
    kUnused,  // 1673
    kUnused,  // 1674
    kUnused,  // 1675
    kUnused,  // 1676
    kUnused,  // 1677
    kUnused,  // 1678
    kUnused,  // 1679
    "%1: the editor takes %2 rows, the device holds %3",  // 1680 a gauge's hint where they differ
    "row %1",                                             // 1681 a place in the user's words
    "frame %1, register %2",                              // 1682
};

// Block 17: the register map window TFRegisterMap.
constexpr std::string_view kBlock17[] = {
    "Register Map",                               // 1700
    "The Modbus registers of the configuration",  // 1701
    "Close",                                      // 1702
    "Address",                                    // 1703
    "4xxxxx",                                     // 1704
    "Access",                                     // 1705
    "High byte",                                  // 1706
    "Low byte",                                   // 1707
    "Source",                                     // 1708
    "Stored in",                                  // 1709
    "Mnemonic",                                   // 1710
    "Filter:",                                    // 1711
    "Only registers used twice",                  // 1712
    "Export CSV...",                              // 1713
    "Export HTML...",                             // 1714
    "Export Markdown...",                         // 1715
    "Open in Browser",                            // 1716
    "Used: %1",                                   // 1717
    "Used more than once: %1",                    // 1718
    "none",                                       // 1719
    "%1 register(s), %2 use(s)",                  // 1720
    "Error! The file was not written: ",          // 1721 the file and the reason follow
    "read",                                       // 1722
    "read/write",                                 // 1723
    "SDO client",                                 // 1724 what fills a register
    "SDO server",                                 // 1725
    "transmit PDO registers",                     // 1726
    "receive PDO map",                            // 1727
    "transmit PDO map",                           // 1728
    "emergency map",                              // 1729
    "communication parameters",                   // 1730
    "Error! The browser could not be started.",   // 1731
    "Comma-separated values (*.csv)",             // 1732
    "Web page (*.html)",                          // 1733
    "Markdown (*.md)",                            // 1734
    kUnused,                                      // 1735
    kUnused,                                      // 1736
    kUnused,                                      // 1737
    kUnused,                                      // 1738
    kUnused,                                      // 1739
    kUnused,                                      // 1740
    kUnused,                                      // 1741
    kUnused,                                      // 1742
    kUnused,                                      // 1743
    kUnused,                                      // 1744
    kUnused,                                      // 1745
    kUnused,                                      // 1746
    kUnused,                                      // 1747
    kUnused,                                      // 1748
    kUnused,                                      // 1749
    "Written: %1",                                // 1750 after an export: the file
    "node %1, %2 sub %3, byte %4",                // 1751 the halves of a register in the map
    "own %1 sub %2, byte %3",                     // 1752
    "%1, byte %2",                                // 1753
    "%1, bytes %2-%3",                            // 1754
    "EMCY %1 (node %2, %3)",                      // 1755
    "CANopen state",                              // 1756
    "node guarding word %1",                      // 1757
};

// Block 18: texts the forms share for the keyboard, the message line of the
// tables and the main window's answers.
constexpr std::string_view kBlock18[] = {
    " by row %1",           // 1800 after "already used": the row that uses the value
    "Define Receive PDO",   // 1801 the two Define PDO buttons of the main window
    "Define Transmit PDO",  // 1802
    ": the name is empty",  // 1803 why a configuration name is refused
    ": the name takes %1 bytes, and a folder name may take at most 255 (a letter beyond A-Z "
    "takes two or more)",                                           // 1804
    ": the character %1 is not allowed in a name",                  // 1805
    ": \".\" and \"..\" are not names of a folder of their own",    // 1806
    ": a name beginning with \".\" would be hidden from the list",  // 1807
    "Written: %1",  // 1808 the main window's line after EDS File and DCF File: the file
    "Back",         // 1809 the update dialogs' options page: back to the first page
    "NodeGuard: Modbus register 1",  // 1810 hints of Set Communication's two register fields
    "NodeGuard: Modbus register 2",  // 1811
    " ", " ", " ", " ", " ", " ", " ", " ",  // 1812-1819 not used
    "%1 rows",  // 1820 under a main window step's caption: the rows its document holds
    "1 row",    // 1821
    "empty",    // 1822
    " ", " ", " ", " ", " ", " ", " ",  // 1823-1829 not used
    // 1830 the hint in the tables' find field (Ctrl+F)
    "Find (Enter, F3: next; Shift+F3: previous)",
    "Not found: %1",  // 1831 the tables' message line: no cell holds the text sought
};

// Block 19: none yet.
constexpr std::span<const std::string_view> kBlock19{};

// Block 20: saving documents that another program may have changed.
constexpr std::string_view kBlock20[] = {
    // 2000: the file and the reason follow
    "Error! The frame definitions could not be read, so they cannot follow the rows; nothing "
    "was written: ",
    // 2001: the file follows, then 2002
    "Another program changed this file since the form read it; nothing was written: ",
    "Reload it? The changes made in this form are then lost (No: keep editing).",  // 2002
    "Written, but the system could not confirm it is on disk: ",  // 2003 the reason follows
    // 2004: each file, slot and length follow
    "Warning! These texts of the language file are longer than 64 KiB and are not used: ",
};

// Block 21: the nodes' object dictionaries TFNodes (and its button in the
// main window).
constexpr std::string_view kBlock21[] = {
    "Nodes",                                            // 2100
    "Object dictionaries of the CANopen nodes",         // 2101
    "Close",                                            // 2102
    "Import...",                                        // 2103
    "Remove",                                           // 2104
    "Node",                                             // 2105 the list's columns
    "Named in",                                         // 2106
    "Dictionary file",                                  // 2107
    "Product",                                          // 2108
    "Objects",                                          // 2109
    "SDO client",                                       // 2110 where the tables name a node
    "node guarding",                                    // 2111
    "emergency",                                        // 2112
    "not in the tables",                                // 2113
    "none",                                             // 2114 no dictionary file
    "cannot be read",                                   // 2115
    "EDS and DCF files (*.eds *.dcf *.EDS *.DCF)",      // 2116
    "Error! The file was not imported: ",               // 2117 where and why follow
    "The file was imported. It has %1 warning(s):",     // 2118
    "Remove the dictionary of node %1?",                // 2119
    "Error! The dictionary was not removed: ",          // 2120 the reason follows
    "Node Dictionaries",                                // 2121 the main window's button
    "Import a node's EDS or DCF file, or remove it.",   // 2122
    " ", " ", " ", " ", " ", " ", " ",                  // 2123-2129 not used
    "Object dictionary",                                // 2130 the check's kind
    // 2131 The dictionary findings, also those plexor-cli check prints.
    "%1 is not in the dictionary of node %2 (%3): the node answers its transfers with an SDO "
    "abort",
    "%1 of node %2 is %3 (%4 bytes), but the row transfers %5 bytes",  // 2132
    // 2133
    "%1 of node %2 is %3 (not writable), but the row is ReadWrite: the node refuses the writes",
    "%1 of node %2 is wo (write-only), but the row reads it: the node refuses the reads",  // 2134
    "Node %1 is guarded, but its dictionary (%2) has neither 0x100C (guard time) nor 0x100D "
    "(life time factor): it cannot be node-guarded and may offer heartbeat only",  // 2135
    "The row takes the emergencies of node %1, but its dictionary (%2) has no 0x1014 (COB-ID "
    "EMCY): the node sends none",  // 2136
    // 2137
    "The dictionary of node %1 cannot be read, so the tables are not checked against it: %2",
    "Objects of node %1",  // 2138 the object list of Set Client SDO (F4)
    // 2139
    "Choose the object the row reads or writes: its index, sub-index and size fill the row",
    "Choose",     // 2140
    "Cancel",     // 2141
    "Search:",    // 2142
    "Index",      // 2143 the list's columns
    "Sub-index",  // 2144
    "Name",       // 2145
    "Type",       // 2146
    "Bytes",      // 2147
    "Access",     // 2148
    // 2149
    "Node %1 has no dictionary: import its EDS or DCF file in Node Dictionaries to pick its "
    "objects with F4",
    "Enter the row's Device ID first: F4 then lists the objects of that node",  // 2150
    "The dictionary of node %1 cannot be read: %2",                             // 2151
    "Pick Object",  // 2152 Set Client SDO's button (F4)
};

// The Live window: the register table with live values, its two sources
// (the configuration's twin, the device) and the twin's command line.
constexpr std::string_view kBlock22[] = {
    "Live",                                             // 2200 the main window's button
    "Live",                                             // 2201 the window's caption
    "The registers of the configuration as the gateway or its twin holds them now, read again and again.",  // 2202
    "Close",                                            // 2203
    "This configuration, simulated",                    // 2204 the two sources
    "The device",                                       // 2205
    "Address:",                                         // 2206
    "Port:",                                            // 2207
    "Connect",                                          // 2208
    "Disconnect",                                       // 2209
    "Period (ms):",                                     // 2210
    "Only what changes",                                // 2211
    "Hex",                                              // 2212 the table's own columns
    "Value",                                            // 2213
    "Changed",                                          // 2214
    "Status",                                           // 2215
    "NMT state: %1",                                    // 2216
    "initialising",                                     // 2217 the NMT states
    "stopped",                                          // 2218
    "operational",                                      // 2219
    "pre-operational",                                  // 2220
    "unknown (%1)",                                     // 2221
    "not on Modbus",                                    // 2222 no state register
    "Node guarding:",                                   // 2223
    "node %1: %2",                                      // 2224 a guarded node's lamp
    "alive",                                            // 2225
    "lost",                                             // 2226
    "not read yet",                                     // 2227
    "Twin: Modbus TCP on 127.0.0.1:%1, socketcand on 127.0.0.1:%2",  // 2228
    "Starting the twin...",                             // 2229
    "The twin could not be started: ",                  // 2230 the reason follows
    "The twin has ended: ",                             // 2231 what it said last follows
    "Connected to %1:%2.",                              // 2232
    "Connecting to %1:%2...",                           // 2233
    "Not connected: %1",                                // 2234
    "%1 is not an address of this computer. The window will read the device there, and write a value you edit when you press Enter. Connect?",  // 2235
    "The value you edit is written to the device when you press Enter, and so is every later one in this window. Write %1 to register %2?",  // 2236
    "written",                                          // 2237 a write's result
    "exception %1: %2",                                 // 2238
    "no answer",                                        // 2239
    "not connected",                                    // 2240
    "not written: not a read-write register",           // 2241
    "Not a value from 0 to 65535: %1",                  // 2242
    "Command:",                                         // 2243 the twin's command line
    "Send",                                             // 2244
    "The twin:",                                        // 2245
    "%1 s",                                             // 2246 time since the last change
    "%1 min",                                           // 2247
    "illegal function",                                 // 2248 the exceptions in words
    "illegal data address",                             // 2249
    "illegal data value",                               // 2250
    "server device failure",                            // 2251
    "gateway path unavailable",                         // 2252
    "gateway target failed to respond",                 // 2253
    "unknown exception",                                // 2254
    "CAN trace:",                                       // 2255
    "NMT %1, %2",                                       // 2256 command, nodes
    "start",                                            // 2257
    "stop",                                             // 2258
    "enter pre-operational",                            // 2259
    "reset node",                                       // 2260
    "reset communication",                              // 2261
    "command %1",                                       // 2262
    "all nodes",                                        // 2263
    "node %1",                                          // 2264
    "SYNC",                                             // 2265
    "TIME",                                             // 2266
    "emergency of node %1: code %2, error register %3", // 2267
    "transmit PDO %1 of node %2",                       // 2268
    "receive PDO %1 of node %2",                        // 2269
    "SDO request to node %1: %2",                       // 2270
    "SDO answer of node %1: %2",                        // 2271
    "read %1 sub %2",                                   // 2272 SDO transfers
    "write %1 sub %2",                                  // 2273
    "segment",                                          // 2274
    "abort %1 sub %2, code %3",                         // 2275
    "block transfer",                                   // 2276
    "unknown command",                                  // 2277
    "node guarding request to node %1",                 // 2278
    "node %1: %2, toggle %3",                           // 2279 guarding answer or heartbeat
    "boot-up of node %1",                               // 2280
    "other frame",                                      // 2281
    "Selected rows, last 2 minutes:",                   // 2282 the plot
    "register %1",                                      // 2283
    "Decoded",                                          // 2284 the joined object or frame
    // 2285-2289: the words of a decoded object ("node 5 0x2000 sub 1", "own
    // 0x2100 sub 1", "byte 3 not mapped"); %1 stands for the byte numbers
    "node",                                             // 2285
    "sub",                                              // 2286
    "own",                                              // 2287
    "byte %1 not mapped",                               // 2288
    "bytes %1 not mapped",                              // 2289
    // 2290-2294: the six tables' sorted view: the message line after a sort
    // by a column (ascending, descending) and after a third click, the line
    // before an operation on whole rows, the headings' hint (%1: the key)
    "Sorted by %1, ascending: the view only, OK writes the rows in row order",   // 2290
    "Sorted by %1, descending: the view only, OK writes the rows in row order",  // 2291
    "Shown in row order",                               // 2292
    "Back in row order: rows are inserted, deleted and pasted in the order they are written",  // 2293
    "Click to sort by this column (or press %1 in it): ascending, descending, row order",  // 2294
    // 2295-2296: the definition editors' byte lists, the hint of each byte
    // (%1 its number in the list, %2 its place in the CAN frame)
    "Byte %1 of the manufacturer-specific error field: frame byte %2 (bytes 0 and 1 hold the "
    "error code, byte 2 the error register)",  // 2295
    "Byte %1 of the PDO's data: frame byte %2, counting from 0",  // 2296
};

// The position in this list is the block number, and slot = 100 * block + entry: slot 1302 is
// entry 2 of kBlock13, "OK". The empty kBlock19 therefore has to stay in the list, since without
// it the first text of kBlock20 would move from 2000 to 1900. The spans only refer to the arrays
// above, which exist for the whole run. A further block goes at the end, with the 23 raised to
// match; more spans than the stated number do not compile, while a missing one at the end would
// become an empty span and so a block of blanks.
constexpr std::array<std::span<const std::string_view>, 23> kBlocks = {
    kBlock0,  kBlock1,  kBlock2,  kBlock3,  kBlock4,  kBlock5,  kBlock6,  kBlock7,
    kBlock8,  kBlock9,  kBlock10, kBlock11, kBlock12, kBlock13, kBlock14, kBlock15,
    kBlock16, kBlock17, kBlock18, kBlock19, kBlock20, kBlock21, kBlock22,
};

// Pins the number of entries in each array, because a text's number is nothing but its position.
// Adjacent literals join without a comma, so a comma lost after entry 34 of kBlock0 would fuse
// entries 34 and 35, leave 37 entries and move "DCF File" from 36 to 35; the count of 38 turns
// that into a compile error. Counts say nothing about order: two swapped texts still pass, so the
// numbers beside the entries have to be kept right by hand. Whoever adds a text changes the count
// here as well. kBlock19 is not listed because it is declared as an empty span.
static_assert(std::size(kBlock0) == 38 && std::size(kBlock1) == 11 && std::size(kBlock2) == 8 &&
              std::size(kBlock3) == 23 && std::size(kBlock4) == 59 && std::size(kBlock5) == 35 &&
              std::size(kBlock6) == 33 && std::size(kBlock7) == 26 && std::size(kBlock8) == 27 &&
              std::size(kBlock9) == 26 && std::size(kBlock10) == 26 && std::size(kBlock11) == 32 &&
              std::size(kBlock12) == 29 && std::size(kBlock13) == 24 && std::size(kBlock14) == 26 &&
              std::size(kBlock15) == 25 && std::size(kBlock16) == 83 && std::size(kBlock17) == 58 &&
              std::size(kBlock18) == 32 && std::size(kBlock20) == 5 && std::size(kBlock21) == 53 &&
              std::size(kBlock22) == 97);

// Lays the blocks end to end in one flat table, so that a text's number is its index. Each round
// of the loop starts at a multiple of the block size and ends at the next one, whatever the number
// of entries in the block; this is what keeps the numbers in the arrays' comments true. The result
// holds views and not copies of the characters: they point into string literals, which live as
// long as the program, so a view taken from the table may outlive the table itself.
std::vector<std::string_view> assemble() {
    std::vector<std::string_view> texts;
    // Room for the final size is taken at once, so the vector does not have to move its views
    // while the blocks are added. This saves work only; the contents would be the same without it.
    texts.reserve(Lang_Table_Size);
    // A span is a pointer and a length, so taking it by value copies no texts. The order of
    // kBlocks decides the numbers, since nothing in a block itself tells where it belongs.
    for (const auto block : kBlocks) {
        // Adds the used entries as they stand, including the blanks written inside a block, which
        // count as entries here. For the empty kBlock19 nothing is added, and the next statement
        // supplies its whole block of blanks.
        texts.insert(texts.end(), block.begin(), block.end());
        // Fills the block up to its full size. The size already includes the entries just added,
        // so they are subtracted again: for block 1, which starts at 100 and has 11 entries, the
        // size is 111 and the target is 111 + 100 - 11 = 200. The addition stands first so that
        // the unsigned result does not pass below zero on the way. An array with more than 100
        // entries would be cut back to its first 100, without a message, and the following blocks
        // would still start at their own numbers.
        texts.resize(texts.size() + Lang_Block_Size - block.size(), kUnused);
    }
    // Makes the length exactly Lang_Table_Size, whatever number of blocks is listed: slots behind
    // the last block become blanks, and slots beyond the table's size are cut off. A block added
    // to kBlocks therefore shows up only if Lang_Table_Size reaches past its numbers; block 22,
    // for instance, fills 2200 to 2299 and needs a size of at least 2300 to be there in full.
    texts.resize(Lang_Table_Size, kUnused);
    return texts;
}

}  // namespace

// Hands out the one shared table, indexed by text number, with Lang_Table_Size entries. The caller
// gets a reference to constant data and neither owns nor changes it. An index below that size
// gives a text or the single blank of an unused slot; the vector's operator[] does not check
// larger ones.
const std::vector<std::string_view>& built_in_english() {
    // Built on the first call and kept until the program ends, so later calls cost no assembly and
    // return the same object. The language guarantees that the initialisation runs once even if
    // several threads make the first call together, and afterwards the table is only read. Being
    // local, it is also ready for a caller that runs during the start-up of another source file,
    // where a global vector might not have been built yet.
    static const std::vector<std::string_view> texts = assemble();
    return texts;
}

}  // namespace plexor::language
