// Identifiers of the resource library KinfolioRsrc.dll: dialogs, menu bars, context menus,
// the bitmap, strings, commands and controls. Only #define lines, so both the compiler and
// windres read it. Commands and strings share the range 40000-40499; where one number has two
// roles each role has its own name.
#ifndef KINFOLIO_RSRC_RESOURCE_H
#define KINFOLIO_RSRC_RESOURCE_H

// ---- Dialog templates -----------------------------------------------------------------------
#define IDD_ABOUT 102
#define IDD_PERSON_INDEX 106
#define IDD_EVENT_EDITOR 108
#define IDD_NAME_EDITOR 114
#define IDD_EVENT_TYPE_CHOOSER 116
#define IDD_NEW_PERSON 117
#define IDD_FAMILY_FILE_NAME 133
#define IDD_ANCESTOR_CHART 135
#define IDD_INDIVIDUAL_VIEW 1008
#define IDD_PERSON_CHOOSER 1009
#define IDD_FAMILY_FILE_CHOOSER 1010
#define IDD_ATTRIBUTE_EDITOR 1011
#define IDD_FAMILY_VIEW 1012
#define IDD_DESCENDANT_CHART 1013
#define IDD_PERSON_FILTER 1014
#define IDD_FILTER_CRITERION 1015
#define IDD_FIND_PERSON 1016
#define IDD_VIEW_OPTION 1017
#define IDD_NOTE_EDITOR 1018
#define IDD_SOURCE_LIST 1019
#define IDD_SOURCE_EDITOR 1020
#define IDD_CITATION_EDITOR 1021
#define IDD_CITATION_DETAILS 1022
#define IDD_RELATIONSHIP 1023
#define IDD_SOUNDEX 1024

// ---- Menu bars ------------------------------------------------------------------------------
#define IDMB_PERSON_INDEX 101
#define IDMB_NEW_PERSON 109
#define IDMB_INDIVIDUAL_VIEW 112
#define IDMB_PERSON_CHOOSER 113
#define IDMB_OK_CANCEL 115 // view option dialog, event type chooser, ancestor chart
#define IDMB_ABOUT 127
#define IDMB_FAMILY_FILE_CHOOSER 128
#define IDMB_FAMILY_FILE_NAME 133
#define IDMB_EVENT_EDITOR 135
#define IDMB_PERSON_FILTER 136
#define IDMB_FILTER_CRITERION 137
#define IDMB_FAMILY_VIEW 138
#define IDMB_NOTE_EDITOR 139
#define IDMB_DESCENDANT_CHART 140
#define IDMB_ATTRIBUTE_EDITOR 142
#define IDMB_SOURCE_LIST 143
#define IDMB_CITATION_EDITOR 144
#define IDMB_SOUNDEX 145 // Soundex calculator and citation details
#define IDMB_RELATIONSHIP 147
#define IDMB_FIND_PERSON 148
#define IDMB_SOURCE_EDITOR 149
#define IDMB_NAME_EDITOR 150

// ---- Context menus (first sub-menu is shown) ------------------------------------------------
#define IDCM_CHART 123
#define IDCM_FAMILY_FILE 134
#define IDCM_PERSON_SLOT 141 // individual view and event editor
#define IDCM_SOURCE 146      // citation details

// ---- Bitmap: previous-page and next-page images, 16 x 16 each -------------------------------
#define IDB_PAGE_ARROWS 146

// ---- Commands every screen shares -----------------------------------------------------------
#define IDM_ABOUT 40025
#define IDM_VIEW_OPTION 40020
#define IDM_EXIT 40073
#define IDM_CUT 40108
#define IDM_PASTE 40111
#define IDM_COPY 40112
#define IDM_CLEAR 40113
#define IDM_SELECT_ALL 40114

// ---- Messages every screen may show ---------------------------------------------------------
#define IDS_MSG_OUT_OF_MEMORY_CAPTION 40056
#define IDS_MSG_OUT_OF_MEMORY 40057

// ---- About box ------------------------------------------------------------------------------
#define IDC_ABOUT_VERSION 1037 // "%s v%s": product name and resource library version

// ---- Start-up ---------------------------------------------------------------------------------
#define IDS_MSG_WRONG_PLATFORM_CAPTION 40109
#define IDS_MSG_WRONG_PLATFORM 40110

// Start-up labels: loaded once into fixed buffers; capacity (with terminator) in brackets.
#define IDS_LBL_CHILD_BIRTH 40040        // [5] event row: birth of a child
#define IDS_LBL_CHILD_ADOPTION 40041     // [5] event row: adoption of a child
#define IDS_LBL_NO_NAME 40039            // [26] shown when a display name is empty
#define IDS_LBL_TAB_EVENTS 40061         // [16] individual view tab 0
#define IDS_LBL_TAB_ATTRIBUTES 40062     // [16] individual view tab 1
#define IDS_LBL_TAB_SIBLINGS 40063       // [16] individual view tab 2
#define IDS_LBL_UNKNOWN_PARTNER 40077    // [16] a missing husband or top partner
#define IDS_LBL_SIBLING_BIRTH 40105      // [4] sibling row: born a brother or sister
#define IDS_LBL_SIBLING_ADOPTION 40106   // [4] sibling row: adopted brother or sister
#define IDS_LBL_ROLE_FATHER 40107        // [11] role label of a child event's first person
#define IDS_LBL_ROLE_MOTHER 40108        // [11] role label of a child event's second person
#define IDS_LBL_ANCESTOR_CHART 40131     // [16] ancestor chart title
#define IDS_LBL_DESCENDANT_CHART 40132   // [16] descendant chart title
#define IDS_LBL_PERSON_FILTER 40133      // [16] person filter title
#define IDS_LBL_FILTER_ADD 40134         // [11] person filter: add criterion button
#define IDS_LBL_FILTER_DELETE 40135      // [11] person filter: delete criterion button
#define IDS_LBL_FILTER_CRITERION 40150   // [21] criterion dialog title
#define IDS_LBL_FIND_PERSON 40154        // [26] find dialog title
#define IDS_LBL_EVENT_TYPES 40159        // [21] event type chooser title
#define IDS_LBL_ATTRIBUTE_TYPES 40160    // [21] event type chooser title, attributes
#define IDS_LBL_VIEW_OPTION 40161        // [21] view option dialog title
#define IDS_LBL_CHOOSE_PERSON 40182      // [21] person chooser title
#define IDS_LBL_FAMILY_FILES 40213       // [21] family-file chooser title
#define IDS_LBL_SOURCES 40215            // [11] source list title
#define IDS_LBL_SOURCE_FIELD_TITLE 40216 // [11] source editor field caption
#define IDS_LBL_SOURCE_FIELD_AUTHOR 40217       // [11]
#define IDS_LBL_SOURCE_FIELD_PUBLICATION 40218  // [11]
#define IDS_LBL_SOURCE_FIELD_REPOSITORY 40219   // [21]
#define IDS_LBL_SOURCE_FIELD_CALL_NUMBER 40220  // [11]
#define IDS_LBL_SOURCE_FIELD_NOTE 40221         // [11]
#define IDS_LBL_NO_SOURCE_TITLE 40222    // [16] a source without a title
#define IDS_LBL_SOUNDEX 40271            // [21] Soundex calculator title
#define IDS_LBL_ROLE_GROOM 40400         // [9] engagement and banns: first person
#define IDS_LBL_ROLE_BRIDE 40401         // [9] engagement and banns: second person
#define IDS_LBL_ROLE_HUSBAND 40402       // [9] other couple events: first person
#define IDS_LBL_ROLE_WIFE 40403          // [9] other couple events: second person

// ---- Event and fact types -------------------------------------------------------------------
// Name of type c is IDS_EVENT_TYPE_FIRST + 2c, its abbreviation IDS_EVENT_TYPE_FIRST + 2c + 1.
#define IDS_EVENT_TYPE_FIRST 40300
#define IDS_EVENT_TYPE_LAST 40399
#define IDS_EVENT_CATEGORY_FIRST 40064 // six names: categories 0-4, then "all events"

// ---- Genealogical dates and the date entry group -------------------------------------------
#define IDS_QUALIFIER_FIRST 40029 // caption of qualifier q is IDS_QUALIFIER_FIRST + q (0-7)
#define IDC_DATE_QUALIFIER 1009
#define IDC_DATE1_FIELD1 1010
#define IDC_DATE1_FIELD2 1011
#define IDC_DATE1_FIELD3 1012
#define IDC_DATE1_SEP2 1102
#define IDC_DATE1_SEP1 1103
#define IDC_DATE2_FIELD1 1013
#define IDC_DATE2_FIELD2 1014
#define IDC_DATE2_FIELD3 1015
#define IDC_DATE_RANGE_CAPTION6 1016
#define IDC_DATE_RANGE_CAPTION7 1017
#define IDC_DATE2_SEP1 1018
#define IDC_DATE2_SEP2 1019
#define IDS_MSG_DATE_RANGE_CAPTION 40273
#define IDS_MSG_DATE_RANGE 40274
#define IDS_MSG_DATE_CHARS_CAPTION 40275
#define IDS_MSG_DATE_CHARS 40276
#define IDS_MSG_DATE_MONTH_CAPTION 40277
#define IDS_MSG_DATE_MONTH 40278
#define IDS_MSG_DATE_DAY_CAPTION 40279
#define IDS_MSG_DATE_DAY 40280

// ---- Relationship words and templates -------------------------------------------------------
#define IDS_REL_FATHER 40107 // same strings as the role labels
#define IDS_REL_MOTHER 40108
#define IDS_REL_GRANDFATHER 40228
#define IDS_REL_GRANDMOTHER 40229
#define IDS_REL_GREAT_GRANDFATHER 40230
#define IDS_REL_GREAT_GRANDMOTHER 40231
#define IDS_REL_UNCLE 40232
#define IDS_REL_AUNT 40233
#define IDS_REL_GREAT_UNCLE 40234
#define IDS_REL_GREAT_AUNT 40235
#define IDS_REL_GREAT_GREAT_UNCLE 40236
#define IDS_REL_GREAT_GREAT_AUNT 40237
#define IDS_REL_NEPHEW 40238
#define IDS_REL_NIECE 40239
#define IDS_REL_GRAND_NEPHEW 40240
#define IDS_REL_GRAND_NIECE 40241
#define IDS_REL_GREAT_GRAND_NEPHEW 40242
#define IDS_REL_GREAT_GRAND_NIECE 40243
#define IDS_REL_COUSIN_M 40244
#define IDS_REL_COUSIN_F 40245
#define IDS_REL_BROTHER 40246
#define IDS_REL_SISTER 40247
#define IDS_REL_SON 40248
#define IDS_REL_DAUGHTER 40249
#define IDS_REL_GRANDSON 40250
#define IDS_REL_GRANDDAUGHTER 40251
#define IDS_REL_GREAT_GRANDSON 40252
#define IDS_REL_GREAT_GRANDDAUGHTER 40253
#define IDS_REL_TPL_NTH_COUSIN 40254       // %1 ordinal, %2 cousin word
#define IDS_REL_TPL_ONCE_REMOVED_M 40255   // %1 ordinal, %2 cousin word
#define IDS_REL_TPL_ONCE_REMOVED_F 40256
#define IDS_REL_TPL_TIMES_REMOVED_M 40257  // %1 ordinal, %2 cousin word, %3 removal
#define IDS_REL_TPL_TIMES_REMOVED_F 40258
#define IDS_REL_TPL_NOT_RELATED 40259      // %1 search depth
#define IDS_REL_GREAT 40260                // word repeated by IDS_REL_TPL_REPEATED
#define IDS_REL_TPL_WORD 40261             // %1 relationship word
#define IDS_REL_TPL_REPEATED 40262         // %1 count, %2 IDS_REL_GREAT, %3 relationship word

// ---- Family-file chooser --------------------------------------------------------------------
#define IDC_FAMILY_FILE_LIST 1044
#define IDM_FAMILY_FILE_NEW 40014
#define IDM_FAMILY_FILE_RENAME 40093
#define IDM_FAMILY_FILE_DELETE 40095
#define IDM_FAMILY_FILE_REFRESH 40189
#define IDS_MSG_DELETE_FAMILY_FILE_CAPTION 40059
#define IDS_MSG_DELETE_FAMILY_FILE 40096 // %1 family-file name

// ---- Family-file naming dialog --------------------------------------------------------------
#define IDC_FAMILY_FILE_NAME 1068
#define IDM_NAME_CANCEL 40029
#define IDS_TITLE_NEW_FAMILY_FILE 40090    // [82]
#define IDS_TITLE_RENAME_FAMILY_FILE 40091 // [82]
#define IDS_MSG_NAME_EMPTY_CAPTION 40092
#define IDS_MSG_NAME_EMPTY 40093
#define IDS_MSG_NAME_SAME_CAPTION 40094
#define IDS_MSG_NAME_SAME 40095 // %1 new name
#define IDS_MSG_NAME_IN_USE_CAPTION 40179
#define IDS_MSG_NAME_IN_USE 40180 // %1 new name

#endif
