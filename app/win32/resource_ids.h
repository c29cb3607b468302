// SPDX-License-Identifier: MIT
/* Resource ids of Moonsheet.exe, shared by moonsheet.rc and the code. The
 * control ids of template 310's first seven controls are those of
 * dialog_template.h; the code checks that they agree. */
#ifndef MOONSHEET_RESOURCE_IDS_H
#define MOONSHEET_RESOURCE_IDS_H

#define IDD_MOONSHEET 310 /* the main dialog's template */
#define IDR_MAINFRAME 128 /* the program's icon */

#define IDC_START_YEAR 1000  /* first solar year */
#define IDC_END_YEAR 1001    /* last solar year */
#define IDC_HELP_BUTTON 1002 /* help button */
#define IDC_MESSAGE 1003     /* message area */
#define IDC_STATIC (-1)      /* labels, which the code never addresses */

/* The choices beside the years, below the first seven controls. */
#define IDC_CALENDAR_OFFICIAL 1010 /* radio: the official calendar */
#define IDC_CALENDAR_MODEL 1011    /* radio: the computed model */
#define IDC_HOLIDAYS 1012          /* check box: holidays */
#define IDC_TERMS 1013             /* check box: solar terms */
#define IDC_MARK_LEAP 1014         /* check box: leap months marked */
#define IDC_DAY_MARKERS 1015       /* lunar days that carry a marker */
#define IDC_REMINDERS 1016         /* days before, for every family day */
#define IDC_REMIND_AT 1017         /* the time of day of every reminder */

/* The family table and the fields of one row. */
#define IDC_FAMILY_LIST 1020   /* list view of the rows */
#define IDC_ROW_NAME 1021      /* the row's name */
#define IDC_ROW_MONTH 1022     /* its lunar month */
#define IDC_ROW_DAY 1023       /* its lunar day */
#define IDC_ROW_LEAP 1024      /* check box: a leap month's day */
#define IDC_ROW_EVE 1025       /* check box: kept on the evening before */
#define IDC_ROW_REMINDERS 1026 /* its own reminders */
#define IDC_ROW_ADD 1027       /* appends the fields as a row */
#define IDC_ROW_CHANGE 1028    /* puts the fields in the selected row */
#define IDC_ROW_REMOVE 1029    /* removes the selected row */
#define IDC_EVENTS_LOAD 1030   /* reads the rows from an events file */
#define IDC_EVENTS_SAVE 1031   /* writes the rows to an events file */
#define IDC_ROW_BORN 1032      /* the lunar year of the birth */
#define IDC_ROW_DIED 1033      /* the lunar year of the death */

/* Where the file goes, and the run. */
#define IDC_FOLDER 1040        /* the folder of the file */
#define IDC_FOLDER_CHOOSE 1041 /* opens the folder chooser */
#define IDC_FILE_NAME 1042     /* the full path of the file to write */
#define IDC_PROGRESS 1050      /* progress bar of a run */
#define IDC_CANCEL_RUN 1051    /* stops a run */
#define IDC_RESET 1052         /* puts every choice back to its default */

#define IDS_OLE_INIT_FAILED 100  /* OLE cannot be started */
#define IDS_INTEGER_PROMPT 61712 /* a year field holds no integer */

#endif
