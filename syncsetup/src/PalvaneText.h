#pragma once

#include <QString>

// The wizard's string table, keyed by the identifiers the pages and messages use.
enum PalvaneTextId
{
    IDS_COL_TYPE = 1008,
    IDS_MOVE_FAILED = 1007,
    IDS_REPLACE_FAILED = 1010,
    IDS_CONFIRM_REPLACE = 1013,
    IDS_SUBFOLDER_FAILED = 1016,
    IDS_SAME_FOLDER = 1018,
    IDS_WIZARD_TITLE = 1020,
    IDS_DEVICE_TITLE = 1022,
    IDS_DEVICE_SUBTITLE = 1023,
    IDS_ACTION_TITLE = 1024,
    IDS_ACTION_SUBTITLE = 1025,
    IDS_FOLDER_TITLE = 1027,
    IDS_FOLDER_SUBTITLE = 1029,
    IDS_INSTR_TITLE = 1030,
    IDS_INSTR_SUBTITLE = 1031,
    IDS_FILE_TITLE = 1032,
    IDS_FILE_SUBTITLE = 1033,
    IDS_FINISH_MOVED = 1034,
    IDS_COL_FILE_NAME = 1035,
    IDS_COL_DEVICE_NAME = 1036,
    IDS_COL_OEM = 1037,
    IDS_STATUS_SYNCED = 1038,
    IDS_STATUS_NOT_SYNCED = 1039,
    IDS_ALREADY_OPEN = 1040,
    IDS_COL_LOCATION = 1041,
    IDS_FINISH_CHOSEN = 1042,
};

QString LoadPalvaneText(PalvaneTextId id);

// Texts of this program's own, beside the string table.
enum class WizardNotice
{
    // The wallet lies beside a journal, or another program is writing it.
    WalletMidWrite,
    // A journal lies beside the file in the destination folder.
    DestinationMidWrite,
    // The partnerships could not be read from the registry.
    PartnershipsUnreadable,
    // The partnership's synchronized folder (%1) names no folder of this computer.
    PartnershipFolderElsewhere,
};

QString WizardNoticeText(WizardNotice notice);

// A chosen wallet whose path would not fit the caller's path buffer.
QString PathTooLongMessage();
