// SPDX-License-Identifier: MIT
/* Resource ids of Moonsheet.exe, shared by moonsheet.rc and the code. The
 * control ids are those of dialog_template.h; the code checks that they agree. */
#ifndef MOONSHEET_RESOURCE_IDS_H
#define MOONSHEET_RESOURCE_IDS_H

#define IDD_MOONSHEET 310 /* the main dialog's template */
#define IDR_MAINFRAME 128 /* the program's icon */

#define IDC_START_YEAR 1000  /* first solar year */
#define IDC_END_YEAR 1001    /* last solar year */
#define IDC_HELP_BUTTON 1002 /* help button */
#define IDC_MESSAGE 1003     /* message area */
#define IDC_STATIC (-1)      /* labels, which the code never addresses */

#define IDS_OLE_INIT_FAILED 100  /* OLE cannot be started */
#define IDS_INTEGER_PROMPT 61712 /* a year field holds no integer */

#endif
