// Identifiers of the resource library KinfolioRsrc.dll: dialogs, menu bars, context menus,
// the bitmap, strings, commands and controls; and the program's icon. Only #define lines, so
// that both the C++ compiler and windres read it.
//
// Commands and strings share the range 40000-40499 and control ids repeat between dialogs;
// where one number has several roles, each role has its own name. Start-up labels carry their
// buffer capacity in characters, terminator included, as [n].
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
// The same screens' controls placed for a landscape screen (320 x 240, 640 x 480): the
// upright screen's id + 2000 (RelayoutDialog moves the controls there when the screen turns).
#define IDD_ABOUT_WIDE 2102
#define IDD_EVENT_EDITOR_WIDE 2108
#define IDD_NAME_EDITOR_WIDE 2114
#define IDD_NEW_PERSON_WIDE 2117
#define IDD_INDIVIDUAL_VIEW_WIDE 3008
#define IDD_ATTRIBUTE_EDITOR_WIDE 3011
#define IDD_PERSON_FILTER_WIDE 3014
#define IDD_FILTER_CRITERION_WIDE 3015
#define IDD_FIND_PERSON_WIDE 3016
#define IDD_CITATION_DETAILS_WIDE 3022
#define IDD_SOUNDEX_WIDE 3024

// ---- Menu bars (MENUEX resources, see rsrc/MENUBAR.md) --------------------------------------
#define IDMB_PERSON_INDEX 101
#define IDMB_NEW_PERSON 109
#define IDMB_INDIVIDUAL_VIEW 112
#define IDMB_PERSON_CHOOSER 113
#define IDMB_PLAIN 115 // view option dialog, event type chooser and ancestor chart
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
#define IDMB_TEXT_TOOL 145 // Soundex calculator and citation details
#define IDMB_RELATIONSHIP 147
#define IDMB_FIND_PERSON 148
#define IDMB_SOURCE_EDITOR 149
#define IDMB_NAME_EDITOR 150

// Menu-bar buttons that open a sub-menu (their ids are what SHCMBM_GETSUBMENU takes).
#define IDM_INDEX_TOOLS 40015 // person index: holds Find
#define IDM_PAGE_MENU 40016   // note and citation editors: holds the page moves
#define IDM_EDITOR_MENU 40190 // event and attribute editors: holds Notes
#define IDM_BAR_MENU 40490    // the "Menu" button of the other bars
#define IDM_BAR_EDIT 40491    // the "Edit" button: cut, copy, paste, clear, select all
#define IDM_BAR_VIEW 40492    // individual view: family view, charts, relationship
#define IDM_BAR_NEW 40493     // family view: new child, new couple event

// ---- Context menus (LoadMenuW; the first sub-menu is shown) ---------------------------------
#define IDCM_CHART 123       // ancestor and descendant charts
#define IDCM_FAMILY_FILE 134 // family-file chooser
#define IDCM_PERSON_SLOT 141 // individual view (a parent) and event editor (a person slot)
#define IDCM_SOURCE 146      // citation details

// ---- Bitmaps: previous-page and next-page images, side by side ------------------------------
#define IDB_PAGE_ARROWS 146    // 16 x 16 each, for 96-DPI screens
#define IDB_PAGE_ARROWS_2X 147 // 32 x 32 each, for 192-DPI screens

// ---- The program's icon: 16, 32 and 48 pixels (rsrc/bitmaps/make_icon.py) ------------------
// In kinfolio.exe itself (app/kinfolio.rc), where the shell and the installer look for it.
#define IDI_KINFOLIO 1

// ---- Commands every screen falls back to ----------------------------------------------------
#define IDM_VIEW_OPTION 40020
#define IDM_ABOUT 40025
#define IDM_EXIT 40073
#define IDM_CUT 40108
#define IDM_PASTE 40111
#define IDM_COPY 40112
#define IDM_CLEAR 40113
#define IDM_SELECT_ALL 40114
#define IDM_CANCEL 40029 // naming dialog, new-person dialog, find dialog

// ---- Messages several screens show ----------------------------------------------------------
#define IDS_MSG_OUT_OF_MEMORY_CAPTION 40056
#define IDS_MSG_OUT_OF_MEMORY 40057
#define IDS_MSG_CONFIRM_CAPTION 40059 // caption of every delete or empty question

// ---- Start-up -------------------------------------------------------------------------------
#define IDS_MSG_WRONG_PLATFORM_CAPTION 40109
#define IDS_MSG_WRONG_PLATFORM 40110
#define IDS_MSG_STORE_DAMAGED_CAPTION 40484
#define IDS_MSG_STORE_DAMAGED 40485    // %1 file offset, %2 IDS_STORE_DAMAGE_*
#define IDS_MSG_STORE_UNREADABLE 40486 // caption IDS_MSG_STORE_DAMAGED_CAPTION; %1 error code
#define IDS_STORE_DAMAGE_HEADER 40487
#define IDS_STORE_DAMAGE_CHECKSUM 40488
#define IDS_STORE_DAMAGE_CONTENTS 40489

// Start-up labels: loaded once into fixed buffers of their own.
#define IDS_LBL_NO_NAME 40039              // [26] a display name that comes out empty
#define IDS_LBL_CHILD_BIRTH 40040          // [5] event row: the birth of a child
#define IDS_LBL_CHILD_ADOPTION 40041       // [5] event row: a child adopted by the person
#define IDS_LBL_TAB_EVENTS 40061           // [16] individual view, tab 0
#define IDS_LBL_TAB_ATTRIBUTES 40062       // [16] individual view, tab 1
#define IDS_LBL_TAB_SIBLINGS 40063         // [16] individual view, tab 2
#define IDS_LBL_UNKNOWN_PARTNER 40077      // [16] a partner who is not recorded
#define IDS_LBL_SIBLING_BIRTH 40105        // [4] sibling row, birth: exactly 3 characters
#define IDS_LBL_SIBLING_ADOPTION 40106     // [4] sibling row, adoption: exactly 3 characters
#define IDS_LBL_ROLE_FATHER 40107          // [11] child events: first linked person
#define IDS_LBL_ROLE_MOTHER 40108          // [11] child events: second linked person
#define IDS_LBL_ANCESTOR_CHART 40131       // [16] ancestor chart title
#define IDS_LBL_DESCENDANT_CHART 40132     // [16] descendant chart title
#define IDS_LBL_PERSON_FILTER 40133        // [16] person filter title
#define IDS_LBL_CRITERION_ADD 40134        // [11] person filter: add button
#define IDS_LBL_CRITERION_DELETE 40135     // [11] person filter: delete button
#define IDS_LBL_FILTER_CRITERION 40150     // [21] criterion dialog title
#define IDS_LBL_FIND_PERSON 40154          // [26] find dialog title
#define IDS_LBL_EVENT_TYPES 40159          // [21] event type chooser title
#define IDS_LBL_ATTRIBUTE_TYPES 40160      // [21] event type chooser title, attributes tab
#define IDS_LBL_VIEW_OPTION 40161          // [21] view option dialog title
#define IDS_LBL_CHOOSE_PERSON 40182        // [21] person chooser title
#define IDS_LBL_FAMILY_FILES 40213         // [21] family-file chooser title
#define IDS_LBL_SOURCES 40215              // [11] source list title
#define IDS_LBL_SOURCE_TAB_TITLE 40216     // [11] source editor tab 0
#define IDS_LBL_SOURCE_TAB_AUTHOR 40217    // [11] source editor tab 1
#define IDS_LBL_SOURCE_TAB_PUBLISHER 40218 // [11] source editor tab 2
#define IDS_LBL_SOURCE_TAB_ARCHIVE 40219   // [21] source editor tab 3
#define IDS_LBL_SOURCE_TAB_NOTES 40220     // [11] source editor tab 4
#define IDS_LBL_SOURCE 40221               // [11] source editor title
#define IDS_LBL_UNTITLED_SOURCE 40222      // [16] a source without a title
#define IDS_LBL_SOUNDEX 40271              // [21] Soundex calculator title
#define IDS_LBL_ROLE_FIANCE 40400          // [9] engagement, banns: first linked person
#define IDS_LBL_ROLE_FIANCEE 40401         // [9] engagement, banns: second linked person
#define IDS_LBL_ROLE_HUSBAND 40402         // [9] other couple events: first linked person
#define IDS_LBL_ROLE_WIFE 40403            // [9] other couple events: second linked person

// ---- Event and fact types (type table, event rows, type chooser) ----------------------------
// Name of type c (0-49): IDS_EVENT_TYPE_FIRST + 2c [26]; its abbreviation + 2c + 1 [5].
// The blank rows 17 and 39 have no strings.
#define IDS_EVENT_TYPE_FIRST 40300
#define IDS_EVENT_TYPE_LAST 40399
// Category filter names, values 0-5 (5: every event category).
#define IDS_CATEGORY_FIRST 40064
#define IDS_CATEGORY_GENERAL 40064
#define IDS_CATEGORY_RELIGIOUS 40065
#define IDS_CATEGORY_LDS 40066
#define IDS_CATEGORY_LEGAL 40067
#define IDS_CATEGORY_OTHER 40068
#define IDS_CATEGORY_ALL 40069

// ---- Date entry group (event, attribute, new-person and citation editors) -------------------
// Caption of qualifier q (0-7): IDS_QUALIFIER_FIRST + q.
#define IDS_QUALIFIER_FIRST 40029
#define IDS_QUALIFIER_EXACT 40029
#define IDS_QUALIFIER_BEFORE 40030
#define IDS_QUALIFIER_AFTER 40031
#define IDS_QUALIFIER_ABOUT 40032
#define IDS_QUALIFIER_ESTIMATED 40033
#define IDS_QUALIFIER_CALCULATED 40034
#define IDS_QUALIFIER_BETWEEN 40035 // range: caption IDC_DATE_RANGE_AND between the rows
#define IDS_QUALIFIER_FROM 40036    // range: caption IDC_DATE_RANGE_TO between the rows
#define IDC_DATE_QUALIFIER 1009
#define IDC_DATE1_FIELD1 1010
#define IDC_DATE1_FIELD2 1011
#define IDC_DATE1_FIELD3 1012
#define IDC_DATE2_FIELD1 1013
#define IDC_DATE2_FIELD2 1014
#define IDC_DATE2_FIELD3 1015
#define IDC_DATE_RANGE_AND 1016 // shown for qualifier 6 only
#define IDC_DATE_RANGE_TO 1017  // shown for qualifier 7 only
#define IDC_DATE2_SEP1 1018
#define IDC_DATE2_SEP2 1019
#define IDC_DATE1_SEP2 1102
#define IDC_DATE1_SEP1 1103
#define IDS_MSG_DATE_RANGE_CAPTION 40273
#define IDS_MSG_DATE_RANGE 40274
#define IDS_MSG_DATE_CHARS_CAPTION 40275
#define IDS_MSG_DATE_CHARS 40276
#define IDS_MSG_DATE_MONTH_CAPTION 40277
#define IDS_MSG_DATE_MONTH 40278
#define IDS_MSG_DATE_DAY_CAPTION 40279
#define IDS_MSG_DATE_DAY 40280

// ---- About box ------------------------------------------------------------------------------
#define IDC_ABOUT_VERSION 1037 // "%s v%s": product name and resource library version

// ---- Family-file chooser --------------------------------------------------------------------
#define IDC_FAMILY_FILE_LIST 1044
#define IDM_FAMILY_FILE_NEW 40014
#define IDM_FAMILY_FILE_RENAME 40093 // context menu
#define IDM_FAMILY_FILE_DELETE 40095 // context menu
#define IDM_FAMILY_FILE_REFRESH 40189
#define IDS_MSG_DELETE_FAMILY_FILE 40096 // %1 family-file name; caption IDS_MSG_CONFIRM_CAPTION

// ---- Family-file naming dialog --------------------------------------------------------------
#define IDC_FAMILY_FILE_NAME 1068
#define IDS_TITLE_NEW_FAMILY_FILE 40090    // title buffer of 82
#define IDS_TITLE_RENAME_FAMILY_FILE 40091 // title buffer of 82
#define IDS_MSG_NAME_EMPTY_CAPTION 40092
#define IDS_MSG_NAME_EMPTY 40093
#define IDS_MSG_NAME_SAME_CAPTION 40094
#define IDS_MSG_NAME_SAME 40095 // %1 new name
#define IDS_MSG_NAME_IN_USE_CAPTION 40179
#define IDS_MSG_NAME_IN_USE 40180 // %1 new name
#define IDS_MSG_NAME_BACKSLASH_CAPTION 40474
#define IDS_MSG_NAME_BACKSLASH 40475

// ---- Person index ---------------------------------------------------------------------------
#define IDC_PERSON_LIST 1000
#define IDC_FILTER_OFF 1101
#define IDC_PERSON_COUNT 40188
#define IDM_FIND 40007 // also in the person chooser
#define IDM_EMPTY_FAMILY_FILE 40010
#define IDM_PERSON_NEW 40014 // also in the person chooser
#define IDM_SOURCE_LIST 40213
#define IDM_SOUNDEX 40235
#define IDM_PERSON_FILTER 40407
#define IDS_MSG_EMPTY_FAMILY_FILE 40060 // caption IDS_MSG_CONFIRM_CAPTION

// ---- Individual view ------------------------------------------------------------------------
#define IDC_SEX_MALE 1001 // also in the new-person dialog
#define IDC_SEX_FEMALE 1002
#define IDC_SEX_UNKNOWN 1003
#define IDC_FATHER_CHOOSE 1008
#define IDC_MOTHER_CHOOSE 1009
#define IDC_VIEW_TABS 1020
#define IDC_FATHER_NAME 1025
#define IDC_MOTHER_NAME 1026
#define IDC_PERSON_NAME 1028 // tapping it opens the name editor
#define IDM_EDIT_NAME 1028   // the same command from the menu
#define IDC_EVENT_LIST 1038
#define IDC_SIBLING_COUNT 1069
#define IDC_NOTE_INDICATOR 1098     // also in the event and attribute editors
#define IDC_CITATION_INDICATOR 1099 // also in the event and attribute editors
#define IDM_VIEW_NEW 40014          // new event, attribute or brother or sister, by tab
#define IDM_ANCESTOR_CHART 40032
#define IDM_DESCENDANT_CHART 40033
#define IDM_NOTES 40036 // also in the event and attribute editors
#define IDM_DELETE_PERSON 40038
#define IDM_PARENT_REMOVE 40061 // context menu
#define IDM_PARENT_CHANGE 40062 // context menu
#define IDM_FAMILY_VIEW 40077
#define IDM_CITATIONS 40217 // also in the event and attribute editors
#define IDM_RELATIONSHIP 40228
#define IDS_MSG_COUPLE_SEX_CAPTION 40070
#define IDS_MSG_COUPLE_EVENT_SEX 40071 // %1 event type name
#define IDS_MSG_DELETE_PERSON 40130    // caption IDS_MSG_CONFIRM_CAPTION
#define IDS_MSG_NO_PARENTS_CAPTION 40208
#define IDS_MSG_NO_PARENTS 40209
#define IDS_MSG_SEX_CHANGE_CAPTION 40284
#define IDS_MSG_SEX_CHANGE 40285

// ---- Family view ----------------------------------------------------------------------------
#define IDC_HUSBAND_NAME 1025
#define IDC_WIFE_NAME 1026
#define IDC_HUSBAND_BORN 1027
#define IDC_HUSBAND_LIFESPAN 1028 // shown only while the husband is a person
#define IDC_WIFE_LIFESPAN 1029    // shown only while the wife is a person
#define IDC_HUSBAND_DIED 1030
#define IDC_WIFE_BORN 1031
#define IDC_WIFE_DIED 1032
#define IDC_COUPLE_EVENTS 1056
#define IDC_CHILDREN 1057
#define IDC_WIFE_CANDIDATES 1059
#define IDC_HUSBAND_CANDIDATES 1060
#define IDC_WIFE_PARENTS 1064
#define IDC_HUSBAND_PARENTS 1065
#define IDM_NEW_CHILD 40202
#define IDM_NEW_COUPLE_EVENT 40204
#define IDS_MSG_COUPLE_EVENT_NO_SEX 40282 // caption IDS_MSG_COUPLE_SEX_CAPTION
#define IDS_MSG_CHILD_NO_SEX 40283        // caption IDS_MSG_COUPLE_SEX_CAPTION

// ---- Person chooser -------------------------------------------------------------------------
#define IDC_CHOOSER_LIST 1034

// ---- Event editor, attribute editor and event type chooser ---------------------------------
#define IDC_PLACE 1008
#define IDC_SLOT1_CHOOSE 1020
#define IDC_SLOT2_CHOOSE 1021
#define IDC_MAIN_PERSON 1028
#define IDC_SLOT1_CAPTION 1045
#define IDC_SLOT2_CAPTION 1046
#define IDC_EVENT_TYPE_NAME 1047
#define IDC_SLOT1_NAME 1048
#define IDC_SLOT2_NAME 1049
#define IDC_ATTRIBUTE_VALUE 1020
#define IDC_ATTRIBUTE_TYPE_NAME 1055
#define IDC_TYPE_CATEGORY 1042
#define IDC_TYPE_LIST 1043
#define IDM_SLOT_CLEAR 40061  // context menu
#define IDM_SLOT_CHOOSE 40062 // context menu
#define IDM_DELETE_EVENT 40095
#define IDS_MSG_DELETE_EVENT 40127 // caption IDS_MSG_CONFIRM_CAPTION
#define IDS_MSG_BIRTH_DELETE_CAPTION 40128
#define IDS_MSG_BIRTH_DELETE 40129
#define IDS_MSG_NOT_SAVED_CAPTION 40470 // also the new-person dialog and the name editor
#define IDS_MSG_EVENT_NOT_SAVED 40471

// ---- New-person dialog and name editor ------------------------------------------------------
#define IDC_SURNAME 1029     // also in the find dialog and the Soundex calculator
#define IDC_GIVEN_NAME1 1030 // also in the find dialog
#define IDC_GIVEN_NAME2 1031
#define IDC_GIVEN_NAME3 1032
#define IDC_NAME_SUFFIX 1033
#define IDC_SOUNDEX_CODE 1035            // also in the Soundex calculator
#define IDM_NEW_PERSON_OPEN 40286        // create, then open the person
#define IDS_MSG_PERSON_NOT_CREATED 40472 // caption IDS_MSG_NOT_SAVED_CAPTION
#define IDS_MSG_NAMES_NOT_SAVED 40473    // caption IDS_MSG_NOT_SAVED_CAPTION

// ---- Note editor and citation editor --------------------------------------------------------
#define IDC_PAGE_TEXT 1093
#define IDC_PAGE_LABEL 1106
#define IDM_PAGE_PREVIOUS 900 // image 0 of IDB_PAGE_ARROWS
#define IDM_PAGE_NEXT 901     // image 1 of IDB_PAGE_ARROWS
#define IDM_PAGE_NEW 40014
#define IDM_PAGE_DELETE 40095
#define IDM_PAGE_EARLIER 40221
#define IDM_PAGE_LATER 40222
#define IDM_PAGE_TO_FIRST 40223
#define IDM_PAGE_TO_LAST 40224
#define IDM_CITATION_DETAILS 40225
#define IDS_MSG_DELETE_NOTE_PAGE 40223     // caption IDS_MSG_CONFIRM_CAPTION
#define IDS_MSG_DELETE_CITATION_PAGE 40224 // caption IDS_MSG_CONFIRM_CAPTION

// ---- Citation details -----------------------------------------------------------------------
#define IDC_SOURCE_TITLE 1108
#define IDC_SOURCE_CHOOSE 1109
#define IDC_CITATION_DETAIL 1110
#define IDC_QUALITY_0 1111
#define IDC_QUALITY_1 1112
#define IDC_QUALITY_2 1113
#define IDC_QUALITY_3 1114
#define IDC_QUALITY_4 1115
#define IDC_QUALITY_HELP 1130
#define IDM_SOURCE_CLEAR 40061  // context menu
#define IDM_SOURCE_CHOOSE 40062 // context menu

// ---- Source list and source editor ----------------------------------------------------------
#define IDC_SOURCE_LIST 1104
#define IDC_SOURCE_TEXT 1093
#define IDC_SOURCE_TABS 1105
#define IDM_SOURCE_NEW 40014
#define IDM_SOURCE_DELETE 40095
#define IDS_MSG_DELETE_SOURCE 40281 // caption IDS_MSG_CONFIRM_CAPTION

// ---- Ancestor and descendant charts ---------------------------------------------------------
#define IDC_ANCESTOR_TREE 1070
#define IDC_DESCENDANT_TREE 1071
#define IDC_UNFOLD_1 1072
#define IDC_UNFOLD_2 1073
#define IDC_UNFOLD_3 1074
#define IDM_SWITCH_CHART 1094        // to the other chart
#define IDM_ROOT_MOTHER 40174        // menu-bar button
#define IDM_ROOT_FATHER 40175        // menu-bar button
#define IDM_CHART_SHOW_PERSON 40181  // context menu
#define IDM_CHART_SHOW_FAMILY 40182  // context menu
#define IDS_MSG_CHART_REDUCE 40203   // %1 entry limit, %2 depth, %3 depth less 1
#define IDS_MSG_CHART_TOO_MANY 40205 // %1 entry limit
#define IDS_MSG_CHART_TOO_MANY_CAPTION 40412
#define IDS_MSG_CHART_REDUCE_CAPTION 40413

// ---- Person filter --------------------------------------------------------------------------
#define IDC_FILTER_EVERYONE 1075
#define IDC_FILTER_LIVING 1076
#define IDC_CRITERION1_BUTTON 1077
#define IDC_CRITERION2_BUTTON 1078
#define IDC_CRITERION3_BUTTON 1079
#define IDC_CRITERION1_TEXT 1080
#define IDC_CRITERION2_TEXT 1081
#define IDC_CRITERION3_TEXT 1082
#define IDM_FILTER_CLEAR 40411

// ---- Filter criterion -----------------------------------------------------------------------
#define IDC_CRITERION_FIELD 1083
#define IDC_CRITERION_TEXT_OP 1084
#define IDC_CRITERION_VALUE 1085
#define IDC_CRITERION_YEAR_OP 1086
#define IDC_CRITERION_RADIO1 1087 // kept hidden
#define IDC_CRITERION_RADIO2 1088 // kept hidden
#define IDC_CRITERION_VALUE_CAPTION 40187
#define IDM_CRITERION_CANCEL 40410
// Text operators 0-2 from IDS_TEXT_OP_FIRST, year operators 0-3 from IDS_YEAR_OP_FIRST,
// fields 0-6 from IDS_FIELD_FIRST.
#define IDS_TEXT_OP_FIRST 40143
#define IDS_TEXT_OP_BEGINS 40143
#define IDS_TEXT_OP_CONTAINS 40144
#define IDS_TEXT_OP_EMPTY 40145
#define IDS_YEAR_OP_FIRST 40146
#define IDS_YEAR_OP_IN 40146
#define IDS_YEAR_OP_UP_TO 40147
#define IDS_YEAR_OP_FROM 40148
#define IDS_YEAR_OP_UNKNOWN 40149
#define IDS_FIELD_FIRST 40263
#define IDS_FIELD_SURNAME 40263
#define IDS_FIELD_GIVEN_NAME 40264
#define IDS_FIELD_BIRTH_PLACE 40265
#define IDS_FIELD_DEATH_PLACE 40266
#define IDS_FIELD_ANY_PLACE 40267
#define IDS_FIELD_BIRTH_YEAR 40268
#define IDS_FIELD_DEATH_YEAR 40269
#define IDS_MSG_CRITERION_VALUE_CAPTION 40151
#define IDS_MSG_CRITERION_VALUE 40152

// ---- Find person, Soundex calculator and view option ----------------------------------------
#define IDC_VIEW_INDIVIDUAL 1091
#define IDC_VIEW_FAMILY 1092
#define IDS_MSG_FIND_EMPTY_CAPTION 40155
#define IDS_MSG_FIND_EMPTY 40156

// ---- Relationship screen --------------------------------------------------------------------
#define IDC_RELATION_LIST 1118
#define IDC_RELATION_PHRASE 1121
#define IDM_RELATION_CHOOSE 40289
// Words [41], first form (male) then second form; templates [52], results at most 49.
#define IDS_REL_FATHER 40107 // the same strings as the child-event role labels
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
#define IDS_REL_TPL_NTH_COUSIN 40254      // %1 ordinal, %2 cousin word
#define IDS_REL_TPL_ONCE_REMOVED_M 40255  // %1 ordinal, %2 cousin word
#define IDS_REL_TPL_ONCE_REMOVED_F 40256  // %1 ordinal, %2 cousin word
#define IDS_REL_TPL_TIMES_REMOVED_M 40257 // %1 ordinal, %2 cousin word, %3 removal
#define IDS_REL_TPL_TIMES_REMOVED_F 40258 // %1 ordinal, %2 cousin word, %3 removal
#define IDS_REL_TPL_NOT_RELATED 40259     // %1 search depth
#define IDS_REL_GREAT 40260        // second insert of IDS_REL_TPL_REPEATED: the multiplier mark
#define IDS_REL_TPL_WORD 40261     // %1 relationship word
#define IDS_REL_TPL_REPEATED 40262 // %1 count, %2 IDS_REL_GREAT, %3 word

#endif
