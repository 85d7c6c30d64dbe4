/*
 * kv9cosys — coordinate-system library for surveying and mapping.
 *
 * The one public header: catalogue record types and the exported functions.
 * It compiles as C99 and as C++. Texts are NUL-terminated 8-bit strings in
 * Windows-1252; angles inside records are radians, lengths metres.
 *
 * Ownership: records are created, copied and closed only by the library
 * (the ...Create / ...Clone / ...Close functions); the host owns every record
 * it obtained and closes it. Texts returned by s... functions are record
 * fields or copies in a library-wide ring of scratch strings, valid until the
 * ring wraps (32 KiB of later strings): copy them if you keep them.
 *
 * Results follow one rule: 0 / false / null on failure, the reason shown to the
 * user through the installed UI backend (see Kv9SetUiBackend) or, for
 * transformations, kept in the library's last-error text.
 *
 * Threads: the library keeps library-wide state (the folders, the installed UI
 * backend, the current systems, the enumeration cursors, the transformation
 * last error and documentation text). Call it from one thread at a time; a
 * host with several threads serialises its calls with a lock of its own. Only
 * the scratch ring, the file caches (with the default-transformation index),
 * the default user system, the transformation last error and the calls into
 * an SKT or a Gtrans library are serialised inside the library.
 *
 * One exception: the point calls below may run at the same time on several
 * threads, each computing with records of its own (created, read and set up
 * one thread at a time, beforehand; a record is never used by two threads):
 *   boTransTransformCoords (the calls of an SKT or Gtrans engine take turns
 *   inside; a PROJ engine has a context per record),
 *   vCoSysCalcLatitudeLongitude, boCoSysFromDecimalLatitudeLongitude,
 *   boCoSysFromDecimalLatitudeLongitude3d, dCoSysMeridianConvergence,
 *   boCoSysVerGeoideCalculateHeight, Kv9CoSysInsideProjectionDomain,
 *   Kv9CoSysGridInsideProjectionDomain, and Kv9LastErrorCode and
 *   Kv9LastErrorText (per thread: read them for a failed point, not
 *   sTransGetLastError, which any thread's failure sets).
 * Nothing else may run meanwhile (in particular no call that reads or writes
 * the catalogue or changes the folders or the UI backend). A message such a
 * call shows (a geoid grid that does not cover the point) reaches the UI
 * backend's messageBox on the computing thread: install a backend that can
 * take it there (the headless default can).
 */
#ifndef KV9COSYS_H
#define KV9COSYS_H

#include <stddef.h>

/* On Windows the library's functions leave the DLL through dllexport, and a
   host reaches them through the import library's thunks with the plain
   declarations. */
#if defined(_WIN32) && defined(KV9_BUILDING_LIBRARY)
#define KV9_API __declspec(dllexport)
#elif defined(__GNUC__) && !defined(_WIN32)
#define KV9_API __attribute__((visibility("default")))
#else
#define KV9_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Catalogue records                                                        */
/* ------------------------------------------------------------------------ */

/* Reference to an SKT transformation library and its geoid file. */
typedef struct ZEL_SKTREF {
    char DllName[51];
    char GeoideFilename[301]; /* for a grid-file geoid model: the grid path */
    int Engaged;              /* 1 once the library loader ran for the record */
} ZEL_SKTREF;

/* Horizontal datum (ellipsoid). */
typedef struct ZEL_DATUM {
    char Id[21];
    char Name[61];
    double AMajor;           /* semi-major axis a, metres */
    double ACompr;           /* inverse flattening 1/f */
    double MeridianArc0;     /* derived: meridian arc to the owner's RefLatitude */
    double RectifyingRadius; /* derived: a(1 - f/2 + f^2/16 + f^3/32) */
    int EPSG;
    int Standard;
} ZEL_DATUM;

/* Map projection entry; Type is the numeric value of Id. */
typedef struct ZEL_PROJECTION {
    char Id[21];
    int Type;
    char Name[61];
} ZEL_PROJECTION;

/* Vertical datum. */
typedef struct ZEL_VERDATUM {
    char Id[21];
    char Name[61];
    int EPSG;
    unsigned char Standard;
} ZEL_VERDATUM;

/* Geoid model. GeoideCalcType: 0 none, 1 SKT library, 2 grid file, 3 other. */
typedef struct ZEL_GEOIDE {
    char Id[21];
    char Name[61];
    double DefaultGeoideH;
    int GeoideCalcType;
    ZEL_SKTREF Skt;
} ZEL_GEOIDE;

/* User coordinate system: how the user's axes and angles map to the
 * mathematical ones (x east, y north, z height; angles counter-clockwise
 * from the x axis). Angle: 1 degrees, 2 D.MMSS, 3 gon. */
typedef struct ZEL_USERSYS {
    char Id[21];
    int MatXIndex;
    int MatYIndex;
    int MatZIndex;
    int MatXDir;
    int MatYDir;
    int MatZDir;
    double OffsetZ;
    char AxisNameX[21];
    char AxisNameY[21];
    char AxisNameZ[21];
    int Angle;
    int RotationXY;
    double ZeroDirXY;
    int RotationZ;
    double ZeroDirZ;
} ZEL_USERSYS;

/* One naming level of a file-defined sheet system. */
typedef struct ZEL_SHEETLEVEL {
    int Pos;       /* 0-based position in the sheet name, -1 = not used */
    double Length; /* cell size of this level, metres */
    char String[61];
} ZEL_SHEETLEVEL;

/* File-defined map sheet system (section SheetSys_<name> of cosyssht.ini). */
typedef struct ZEL_SHEETSYS {
    char SheetName[17];
    double OrigoE;
    double OrigoN;
    double Scale;
    double Width;
    double Height;
    ZEL_SHEETLEVEL East[3];
    ZEL_SHEETLEVEL North[3];
    double SubScale;
    double SubWidth;
    double SubHeight;
    int SubStartPos;
    int SubChars;
    char SubString[257];
} ZEL_SHEETSYS;

/* Horizontal coordinate system. Owns SheetDef and the two PROJ objects. */
typedef struct ZEL_COSYS {
    char Id[21];
    char Name[61];
    char SheetSystem[61];
    int Zone;
    ZEL_DATUM Datum;
    ZEL_PROJECTION Projection;
    double RefLongitude; /* central meridian, radians */
    double RefLatitude;  /* latitude of origin, radians */
    double ShiftE;
    double ShiftN;
    double Scale;
    float RefractionCoeff;
    int MeanZValid;
    double MeanZ;
    int Standard;
    double DefaultGeoideH;
    ZEL_SKTREF Skt;
    char UserCoordSystem[20];
    ZEL_USERSYS UserSys;
    ZEL_SHEETSYS *SheetDef;
    int EPSG;
    char NationalId[61];
    void *ProjContext;    /* PJ_CONTEXT*, owned, created on demand */
    void *ProjGeoidTrans; /* PJ*, owned, created on demand */
} ZEL_COSYS;

/* Vertical coordinate system. GeoideHCalcMethod: -1 not stated, 0 none,
 * 1 PROJ, 2 geoid model Geoide. */
typedef struct ZEL_COSYS_VER {
    char Id[21];
    char Name[61];
    int EPSG;
    char NationalId[61];
    char VerDatum[61];
    int GeoideHCalcMethod;
    ZEL_GEOIDE Geoide;
    int GeoideFromRefSys;
    unsigned char Standard;
} ZEL_COSYS_VER;

/* Reference system: horizontal datum, vertical datum and geoid model. */
typedef struct ZEL_REFSYS {
    char Id[21];
    ZEL_DATUM Datum;
    ZEL_VERDATUM VerDatum;
    ZEL_GEOIDE Geoidemodel;
} ZEL_REFSYS;

/* Plain points: x easting, y northing, z height, metres. */
typedef struct ZEL_XY {
    double x;
    double y;
} ZEL_XY;

typedef struct ZEL_XYZ {
    double x;
    double y;
    double z;
} ZEL_XYZ;

/* Extent of a sheet or sheet system. */
typedef struct ZEL_BOX {
    double MinX;
    double MinY;
    double MaxX;
    double MaxY;
} ZEL_BOX;

/* ------------------------------------------------------------------------ */
/* Start-up                                                                 */
/* ------------------------------------------------------------------------ */

/* Names the delivered (read-only) Sys folder and the user's Data folder,
 * finds their ProjData folders and reads the default user coordinate system.
 * Call before any catalogue function. Folders longer than 256 characters are
 * truncated. */
KV9_API void CoSysSetPaths(const char *sysFolder, const char *dataFolder);

/* ------------------------------------------------------------------------ */
/* Host extension: the UI backend and the dialog interface                  */
/* ------------------------------------------------------------------------ */

/* Icons and buttons of a message box. */
#define KV9_ICON_NONE 0
#define KV9_ICON_INFORMATION 1
#define KV9_ICON_WARNING 2
#define KV9_ICON_ERROR 3
#define KV9_ICON_QUESTION 4

#define KV9_BUTTONS_OK 0
#define KV9_BUTTONS_OKCANCEL 1
#define KV9_BUTTONS_YESNO 2
#define KV9_BUTTONS_YESNOCANCEL 3
/* Added to the buttons: the second button is the default answer
 * (for example Cancel of OK / Cancel, or No of Yes / No). */
#define KV9_BUTTONS_DEFAULT2 0x100

#define KV9_ANSWER_OK 1
#define KV9_ANSWER_CANCEL 2
#define KV9_ANSWER_YES 6
#define KV9_ANSWER_NO 7

/* An open dialog of the library. The handle is opaque (never dereference
 * it) and valid from the dialog's runDialog call until that call returns;
 * afterwards every Kv9Dlg function refuses it (KV9_DLG_ERR_NO_DIALOG). A
 * child page (a dialog shown inside a tab control) has a handle of its own. */
typedef struct KV9_DIALOG KV9_DIALOG;

/* A request to the file dialog (see fileDialog below). */
typedef struct KV9_FILE_DIALOG {
    int mode;                 /* KV9_FILE_OPEN, KV9_FILE_SAVE or KV9_FILE_OPEN_SEVERAL */
    int flags;                /* KV9_FILE_MUST_EXIST, ... as given by the caller */
    const char *title;        /* caption, may be empty */
    const char *folder;       /* start folder, may be empty */
    const char *fileName;     /* proposed file name (no folder), may be empty */
    int typeCount;            /* file types offered, in order */
    const char *const *typeNames;    /* display names */
    const char *const *typePatterns; /* patterns such as "*.tf" or "*.*" */
    int typeIndex;            /* in: 0; out: the file type current when the user chose */
} KV9_FILE_DIALOG;

#define KV9_FILE_OPEN 1
#define KV9_FILE_SAVE 2
#define KV9_FILE_OPEN_SEVERAL 10

#define KV9_FILE_MUST_EXIST 0x2       /* an open dialog accepts only existing files */
#define KV9_FILE_CREATE_PROMPT 0x4    /* ask before a new file is created */
#define KV9_FILE_OVERWRITE_PROMPT 0x8 /* ask before an existing file is replaced */
#define KV9_FILE_SAVE_EXTENSION 0x10  /* a save dialog keeps the name's extension
                                         in step with the file type: call
                                         Kv9FileDlgFileOk and Kv9FileDlgTypeChange */

/* The screen on which built dialogs are placed, in pixels: the virtual
 * screen (all monitors) and the mouse position. */
typedef struct KV9_SCREEN {
    int left, top, right, bottom;
    int cursorX, cursorY;
} KV9_SCREEN;

/* Callbacks through which the library talks to a person. Any member may be
 * null; the library then behaves as without a user: messages go to stderr
 * one line each, questions get their default answer, input boxes accept the
 * proposed value, dialogs are not shown (their functions return 0), file
 * dialogs cancel, and the clipboard is a buffer inside the process.
 * Strings passed in are valid only during the call.
 *
 * size: sizeof(KV9_UI_BACKEND) as the host was compiled with it. Members that
 * lie beyond size are taken as null, so a host built against an older header
 * keeps working; 0 means the first three members only (user, messageBox,
 * inputText), the layout before the dialog interface existed. */
typedef struct KV9_UI_BACKEND {
    size_t size;
    void *user;
    /* Shows a message; returns one of KV9_ANSWER_..., or 0 when it could
     * not be shown (the library then answers as without a user). */
    int (*messageBox)(void *user, const char *text, const char *caption, int icon, int buttons);
    /* Asks for a text when runDialog is null: buffer holds the proposal on
     * entry; returns 1 when accepted (buffer then holds the answer, at most
     * size-1 characters). With runDialog set, input boxes are dialogs. */
    int (*inputText)(void *user, const char *prompt, const char *caption, char *buffer, size_t size);
    /* A modal dialog opened: show it and let the user act on it through the
     * Kv9Dlg functions until Kv9DlgEnded reports it ended, then return.
     * Called again, re-entrantly, for a dialog that an action opens (a nested
     * dialog). Message boxes go to messageBox, not here. A backend that
     * returns while the dialog is still open has it ended as Escape would,
     * so nothing can hang. */
    void (*runDialog)(void *user, KV9_DIALOG *dialog);
    /* The dialog changed a control by itself (text, state, items, rows,
     * selection): redraw it. control 0 stands for the dialog (title, pages).
     * Called only for dialogs handed to runDialog, during the library's own
     * processing: read, do not act. */
    void (*controlChanged)(void *user, KV9_DIALOG *dialog, int control);
    /* File dialog: returns 1 when the user chose, with the chosen path in
     * buffer (UTF-8 as the file system names it), or for
     * KV9_FILE_OPEN_SEVERAL every chosen path each followed by a zero
     * character and a final zero; 0 when cancelled. Sets request->typeIndex. */
    int (*fileDialog)(void *user, KV9_FILE_DIALOG *request, char *buffer, size_t size);
    /* Puts text on the clipboard; returns 1, or 0 when the clipboard could
     * not be opened. */
    int (*setClipboardText)(void *user, const char *text);
    /* Describes the screen for placing built dialogs; returns 1 when filled.
     * Without it: 0,0 - 1920,1080 with the mouse in the middle. */
    int (*screen)(void *user, KV9_SCREEN *screen);
} KV9_UI_BACKEND;

/* Installs a UI backend (copied), or the headless default when null. */
KV9_API void Kv9SetUiBackend(const KV9_UI_BACKEND *backend);
/* Called from inside messageBox: the library's dialog that owns the box
 * (place the box over it, modal to it), or null when no dialog of the
 * library is open or no box is being shown. */
KV9_API KV9_DIALOG *Kv9DlgMessageBoxOwner(void);

/* Reading and driving a dialog. Every Kv9Dlg function runs on the thread
 * that opened the dialog; a call from another thread is refused. Actions do
 * what the user's gesture does on a real control and run the dialog's code
 * at once, with the notifications the control sends; they return KV9_DLG_OK
 * or one of the refusals below and then change nothing. Only the innermost
 * open modal dialog (and its pages) accepts actions: the dialogs below it are
 * blocked, as disabled owner windows are. Returned texts are copies, valid
 * until sixteen more texts have been returned on the same thread. Rows,
 * items and columns count from 0. */
#define KV9_DLG_OK 1
#define KV9_DLG_ERR_NO_DIALOG (-1)   /* not a dialog, or it has gone */
#define KV9_DLG_ERR_ENDED (-2)       /* the dialog has ended */
#define KV9_DLG_ERR_THREAD (-3)      /* called on another thread */
#define KV9_DLG_ERR_NO_CONTROL (-4)  /* no control with that number */
#define KV9_DLG_ERR_DISABLED (-5)    /* control disabled or hidden */
#define KV9_DLG_ERR_CLASS (-6)       /* the control does not do that */
#define KV9_DLG_ERR_RANGE (-7)       /* row, item or column out of range */
#define KV9_DLG_ERR_READ_ONLY (-8)   /* read-only edit */
#define KV9_DLG_ERR_BLOCKED (-9)     /* a nested modal dialog is open */
#define KV9_DLG_ERR_FAILED (-10)     /* the dialog's code failed */

/* Control classes. */
#define KV9_CTL_STATIC 1
#define KV9_CTL_BUTTON 2         /* push button */
#define KV9_CTL_DEFAULT_BUTTON 3 /* default push button (Enter clicks it) */
#define KV9_CTL_CHECK_BOX 4
#define KV9_CTL_RADIO_BUTTON 5   /* a run of consecutive radio buttons is one group */
#define KV9_CTL_GROUP_BOX 6
#define KV9_CTL_EDIT 7
#define KV9_CTL_COMBO_BOX 8      /* drop-down list: choose one item */
#define KV9_CTL_LIST_VIEW 9      /* report view: columns and rows */
#define KV9_CTL_TAB 10           /* tab control: items; child pages inside */

/* Styles. */
#define KV9_STYLE_READ_ONLY 0x1
#define KV9_STYLE_UPPER_CASE 0x2    /* edit: typed letters become capitals */
#define KV9_STYLE_SINGLE_SEL 0x4    /* list view: at most one selected row */
#define KV9_STYLE_TAB_STOP 0x8
#define KV9_STYLE_SORTED 0x10       /* combo box: items kept in sorted order */
#define KV9_STYLE_OWNER_DATA 0x20   /* list view: cells supplied by the dialog */
#define KV9_STYLE_MULTI_LINE 0x40   /* edit: several lines */
#define KV9_STYLE_SUNKEN 0x80       /* sunken client edge */

/* States. */
#define KV9_STATE_ENABLED 0x1
#define KV9_STATE_VISIBLE 0x2
#define KV9_STATE_CHECKED 0x4
#define KV9_STATE_FOCUSED 0x8       /* the control has the keyboard focus */

/* Modifier keys held with a key or a click: OR'ed into the key of
 * Kv9DlgKey and Kv9DlgListKey (KV9_KEY_A | KV9_MOD_CTRL is Ctrl+A) and into
 * the flags of Kv9DlgListClick. A key without them is pressed alone. */
#define KV9_MOD_CTRL 0x10000
#define KV9_MOD_SHIFT 0x20000
#define KV9_MOD_MASK 0x30000

/* Flags of Kv9DlgListClick. */
#define KV9_CLICK_CTRL 0x1          /* toggle the row, keep the others (as KV9_MOD_CTRL) */
#define KV9_CLICK_DOUBLE 0x2        /* double click */
#define KV9_CLICK_SHIFT 0x4         /* select the rows from the focused one to this (as KV9_MOD_SHIFT) */

/* Virtual keys the dialogs react to (Kv9DlgKey, Kv9DlgListKey take any). */
#define KV9_KEY_TAB 0x09
#define KV9_KEY_RETURN 0x0D
#define KV9_KEY_ESCAPE 0x1B
#define KV9_KEY_PAGE_UP 0x21
#define KV9_KEY_PAGE_DOWN 0x22
#define KV9_KEY_END 0x23
#define KV9_KEY_HOME 0x24
#define KV9_KEY_UP 0x26
#define KV9_KEY_DOWN 0x28
#define KV9_KEY_DELETE 0x2E
#define KV9_KEY_A 0x41
#define KV9_KEY_C 0x43

/* The dialog: its template number (0 for dialogs built in code), its
 * caption, and its client size in dialog units (one unit is a quarter of the
 * dialog font's average character width horizontally and an eighth of its
 * height vertically; the templates assume "MS Sans Serif" 8 points). */
KV9_API int Kv9DlgTemplate(KV9_DIALOG *dialog);
KV9_API const char *Kv9DlgTitle(KV9_DIALOG *dialog);
KV9_API int Kv9DlgSize(KV9_DIALOG *dialog, int *width, int *height);
/* 1 when the dialog has ended, with its result; 0 while it is open; a
 * refusal code for a bad handle. */
KV9_API int Kv9DlgEnded(KV9_DIALOG *dialog, int *result);
/* The window rectangle of a built dialog as placed on the screen, in pixels
 * (left, top, right, bottom); 0 for template dialogs, which the backend
 * places itself. */
KV9_API int Kv9DlgScreenRect(KV9_DIALOG *dialog, int rect[4]);

/* Controls, in creation order (also the tab order): count, and the number
 * of the control at an index (0 past the end). Numbers are unique within a
 * dialog. */
KV9_API int Kv9DlgControlCount(KV9_DIALOG *dialog);
KV9_API int Kv9DlgControlNumber(KV9_DIALOG *dialog, int index);
/* Class (KV9_CTL_...), or a refusal code. */
KV9_API int Kv9DlgControlClass(KV9_DIALOG *dialog, int control);
/* Rectangle in dialog units: left, top, right, bottom. */
KV9_API int Kv9DlgControlRect(KV9_DIALOG *dialog, int control, int rect[4]);
/* Text: a label's or button's caption, an edit's content, a combo box's
 * selected item ("" when none), a tab control's selected item. Null for a
 * bad handle or control. */
KV9_API const char *Kv9DlgControlText(KV9_DIALOG *dialog, int control);
/* KV9_STYLE_... bits, or 0. KV9_STATE_... bits, or 0. */
KV9_API unsigned Kv9DlgControlStyle(KV9_DIALOG *dialog, int control);
KV9_API unsigned Kv9DlgControlState(KV9_DIALOG *dialog, int control);
/* Items of a combo box or tab control: count, text, and the selected index
 * (-1 when none); negative refusal codes for the counts. */
KV9_API int Kv9DlgItemCount(KV9_DIALOG *dialog, int control);
KV9_API const char *Kv9DlgItemText(KV9_DIALOG *dialog, int control, int item);
KV9_API int Kv9DlgSelectedItem(KV9_DIALOG *dialog, int control);

/* List views: columns (title, width in pixels, alignment 0 left, 1 right,
 * 2 centre), rows (only those the dialog has shown), cells, selection and
 * the focused row (-1 when none). */
KV9_API int Kv9DlgListColumnCount(KV9_DIALOG *dialog, int control);
KV9_API const char *Kv9DlgListColumnTitle(KV9_DIALOG *dialog, int control, int column);
KV9_API int Kv9DlgListColumnWidth(KV9_DIALOG *dialog, int control, int column);
KV9_API int Kv9DlgListColumnAlign(KV9_DIALOG *dialog, int control, int column);
KV9_API int Kv9DlgListRowCount(KV9_DIALOG *dialog, int control);
KV9_API const char *Kv9DlgListCell(KV9_DIALOG *dialog, int control, int row, int column);
/* 1 selected, 0 not, or a refusal code. */
KV9_API int Kv9DlgListRowSelected(KV9_DIALOG *dialog, int control, int row);
KV9_API int Kv9DlgListFocusedRow(KV9_DIALOG *dialog, int control);

/* Child pages shown inside the dialog's tab controls: count and handle; for
 * a page, the tab control that holds it, its rectangle in the parent's
 * dialog units, and 1 when it is shown (0 when hidden). */
KV9_API int Kv9DlgPageCount(KV9_DIALOG *dialog);
KV9_API KV9_DIALOG *Kv9DlgPage(KV9_DIALOG *dialog, int index);
KV9_API int Kv9DlgPagePlace(KV9_DIALOG *page, int *tabControl, int rect[4]);

/* Acting as the user. */
/* Replaces an edit's text as if typed (capitals for upper-case edits; cut at
 * the edit's limit) and sends the change notification. */
KV9_API int Kv9DlgType(KV9_DIALOG *dialog, int control, const char *text);
/* Clicks a push button, check box (toggles it) or radio button (checks it
 * and clears the others of its group). */
KV9_API int Kv9DlgClick(KV9_DIALOG *dialog, int control);
/* Chooses an item of a combo box or a tab control. */
KV9_API int Kv9DlgSelectItem(KV9_DIALOG *dialog, int control, int item);
/* Moves the keyboard focus to a control (the control that loses it reports
 * the loss). */
KV9_API int Kv9DlgFocus(KV9_DIALOG *dialog, int control);
/* Clicks a list row (-1: the empty area below the rows) with KV9_CLICK_...
 * flags and KV9_MOD_... modifiers. */
KV9_API int Kv9DlgListClick(KV9_DIALOG *dialog, int control, int row, int flags);
/* Presses a key, with KV9_MOD_... modifiers, while the list has the focus:
 * Up, Down, Home, End, Page Up and Page Down move the focus and selection as
 * a list does (with Shift, the rows passed over are added in a list that
 * takes several); Return is then the dialog's, as Kv9DlgKey takes it. */
KV9_API int Kv9DlgListKey(KV9_DIALOG *dialog, int control, int key);
/* Clicks a column header. */
KV9_API int Kv9DlgListColumnClick(KV9_DIALOG *dialog, int control, int column);
/* Presses a key, with KV9_MOD_... modifiers, in the dialog: KV9_KEY_RETURN
 * is offered to a focused list with a selected row (a list dialog opens the
 * row for editing) and otherwise clicks the default button; KV9_KEY_ESCAPE
 * cancels; Ctrl+Tab and Ctrl+Shift+Tab choose the next and the previous tab
 * of the dialog's tab control. A shown child page is offered the key first. */
KV9_API int Kv9DlgKey(KV9_DIALOG *dialog, int key);
/* The window's close box (as Escape). */
KV9_API int Kv9DlgClose(KV9_DIALOG *dialog);

/* Save-dialog extension rules, for a backend showing a request with
 * KV9_FILE_SAVE_EXTENSION. FileOk: the user pressed Save with name under the
 * file type typeIndex; 1 accepts, 0 keeps the dialog open (the library told
 * the user why). TypeChange: the user switched to typeIndex; the name to show
 * goes to out (at most size - 1 characters); 1 when it differs from name. */
KV9_API int Kv9FileDlgFileOk(const KV9_FILE_DIALOG *request, int typeIndex, const char *name);
KV9_API int Kv9FileDlgTypeChange(const KV9_FILE_DIALOG *request, int typeIndex, const char *name, char *out,
                                 size_t size);

/* ------------------------------------------------------------------------ */
/* Catalogue dialogs                                                        */
/* ------------------------------------------------------------------------ */

/* The modal list dialogs that let the user manage the catalogue: browse,
 * create, edit, delete, and copy entries from the delivered (Sys) cosys.ini.
 * They read the catalogue file in use (the Data cosys.ini when it exists,
 * else the Sys one) and write only the Data file, which the first change
 * copies from Sys. A change that could not be written is told to the user and
 * the list shows only what the file holds.
 *
 * owner: a dialog of the library that owns the list, or null. With null,
 * CoSysShowListDlg, CoSysHorShowListDlg and CoSysVerShowListDlg are owned by
 * the library's innermost open dialog (the active window, if any); the geoid
 * model and reference system lists are then ownerless.
 *
 * Result: 1 when the user closed the list with Close (or Enter); 0 when it
 * was closed with Escape or the close box (even after changes), and 0 at once
 * when no dialog can be shown (the headless UI backend). */

/* Horizontal systems, with the horizontal datum list behind "Datum...". The
 * two functions are the same dialog. */
KV9_API int CoSysShowListDlg(KV9_DIALOG *owner);
KV9_API int CoSysHorShowListDlg(KV9_DIALOG *owner);
/* Vertical systems, with the vertical datum list and the geoid model list
 * behind their buttons. */
KV9_API int CoSysVerShowListDlg(KV9_DIALOG *owner);
/* Geoid models. */
KV9_API int CoSysGeoideShowListDlg(KV9_DIALOG *owner);
/* Reference systems (a horizontal datum, a vertical datum and a geoid model). */
KV9_API int CoSysRefSysShowListDlg(KV9_DIALOG *owner);

/* ------------------------------------------------------------------------ */
/* Catalogue API                                                            */
/* ------------------------------------------------------------------------ */

/* Records are allocated and released only by the library: ...Create gives a
 * reset record, ...Clone copies (a horizontal system gets its own sheet
 * definition and no PROJ objects), ...Close releases; a null record given to a
 * close or save function is reported and nothing else happens. Every
 * catalogue call opens cosys.ini (Data folder, else Sys folder) and closes it
 * again; saves and deletes write only the Data file, created as a copy of the
 * Sys file on first use. Text getters return a pointer into the record unless
 * said otherwise; all getters accept null (empty text, 0). */

KV9_API ZEL_COSYS *CoSysCreate(void);
KV9_API ZEL_COSYS_VER *CoSysVerCreate(void);
KV9_API ZEL_GEOIDE *CoSysGeoideCreate(void);
KV9_API ZEL_REFSYS *CoSysRefSysCreate(void);
KV9_API void CoSysClone(ZEL_COSYS *dst, const ZEL_COSYS *src);
KV9_API void CoSysVerClone(ZEL_COSYS_VER *dst, const ZEL_COSYS_VER *src);
KV9_API void CoSysGeoideClone(ZEL_GEOIDE *dst, const ZEL_GEOIDE *src);
KV9_API void CoSysRefSysClone(ZEL_REFSYS *dst, const ZEL_REFSYS *src);
KV9_API void CoSysClose(ZEL_COSYS *cs);
KV9_API void CoSysVerClose(ZEL_COSYS_VER *v);
KV9_API void CoSysGeoideClose(ZEL_GEOIDE *g);
KV9_API void CoSysRefSysClose(ZEL_REFSYS *r);

/* Reads the entry named by the record's Id (a horizontal system comes with its
 * datum, projection, user system and sheet definition); 1, or 0 when the
 * entry is missing or malformed. */
KV9_API int CoSysRead(ZEL_COSYS *cs);
KV9_API int CoSysVerRead(ZEL_COSYS_VER *v);
KV9_API int CoSysGeoideRead(ZEL_GEOIDE *g);
KV9_API int CoSysRefSysRead(ZEL_REFSYS *r);
/* Writes the record's own entry only (not its datum, projection or geoid
 * model). A '"' in a text field is stored as '\''. */
KV9_API void CoSysSave(const ZEL_COSYS *cs);
KV9_API void CoSysVerSave(const ZEL_COSYS_VER *v);
KV9_API void CoSysGeoideSave(const ZEL_GEOIDE *g);
KV9_API void CoSysRefSysSave(const ZEL_REFSYS *r);
KV9_API void CoSysDeleteID(const char *id);
KV9_API void CoSysVerDeleteID(const char *id);
KV9_API void CoSysGeoideDeleteID(const char *id);
KV9_API void CoSysRefSysDeleteID(const char *id);
/* Deletes the record's entry, then closes the record. */
KV9_API void CoSysDelete(ZEL_COSYS *cs);
KV9_API void CoSysVerDelete(ZEL_COSYS_VER *v);
KV9_API void CoSysGeoideDelete(ZEL_GEOIDE *g);
KV9_API void CoSysRefSysDelete(ZEL_REFSYS *r);
/* Id of the first reference system with exactly this datum and vertical
 * datum (scratch string), or null. */
KV9_API const char *CoSysRefSysFindId(const char *datumId, const char *verDatumId);

/* Enumeration of the horizontal (vertical) systems in file order: Id and
 * display name into the buffers, each at most size - 1 characters (a buffer
 * may be null or of size 0). One cursor per kind, shared by all callers;
 * ...Next without a preceding ...First, and after the end, answers 0. */
KV9_API int boCoSysFirst(char *id, int idSize, char *name, int nameSize);
KV9_API int boCoSysNext(char *id, int idSize, char *name, int nameSize);
KV9_API int boCoSysVerFirst(char *id, int idSize, char *name, int nameSize);
KV9_API int boCoSysVerNext(char *id, int idSize, char *name, int nameSize);
/* Whether a horizontal (vertical != 0: vertical) system named id exists,
 * without regard to case; name := its display name. Leaves the enumeration
 * cursors alone. */
KV9_API int boCoSysFindName(const char *id, char *name, int nameSize, int vertical);
/* Id of the first system whose EPSG (NationalId) pair equals the text without
 * regard to case. A national code not in the catalogue falls back to the
 * built-in SOSI table (horizontal systems only). */
KV9_API int boCoSysFindIdByEPSGId(const char *epsg, char *id, int idSize);
KV9_API int boCoSysFindIdByNationalId(const char *national, char *id, int idSize);
KV9_API int boCoSysVerFindIdByEPSGId(const char *epsg, char *id, int idSize);
KV9_API int boCoSysVerFindIdByNationalId(const char *national, char *id, int idSize);

/* Current systems: the library keeps the pointer (it neither copies nor frees
 * the record), publishes its ID, name and EPSG code as attributes and returns
 * the previous pointer. */
KV9_API ZEL_COSYS *CoSysSetCurrentCoSys(ZEL_COSYS *cs);
KV9_API ZEL_COSYS_VER *CoSysSetCurrentCoSysVer(ZEL_COSYS_VER *v);
KV9_API ZEL_GEOIDE *CoSysSetCurrentGeoide(ZEL_GEOIDE *g);
KV9_API ZEL_REFSYS *CoSysSetCurrentRefSys(ZEL_REFSYS *r);
KV9_API ZEL_COSYS *CoSysGetCurrentCoSys(void);
KV9_API ZEL_COSYS_VER *CoSysGetCurrentCoSysVer(void);
KV9_API ZEL_GEOIDE *CoSysGetCurrentGeoide(void);
KV9_API ZEL_REFSYS *CoSysGetCurrentRefSys(void);

/* Field accessors of a horizontal system. Angles in radians. Setters of
 * RefLatitude, AMajor and ACompr store the value only: the derived datum
 * constants follow at the next read or reset. */
KV9_API const char *sCoSysGetID(const ZEL_COSYS *cs);
KV9_API void vCoSysSetID(ZEL_COSYS *cs, const char *id);
KV9_API const char *sCoSysGetName(const ZEL_COSYS *cs);
KV9_API void vCoSysSetName(ZEL_COSYS *cs, const char *name);
KV9_API const char *sCoSysGetDatumID(const ZEL_COSYS *cs);
KV9_API void vCoSysSetDatumID(ZEL_COSYS *cs, const char *id);
KV9_API const char *sCoSysGetDatumName(const ZEL_COSYS *cs);
KV9_API void vCoSysSetDatumName(ZEL_COSYS *cs, const char *name);
KV9_API double dCoSysGetDatumAMajor(const ZEL_COSYS *cs);
KV9_API void vCoSysSetDatumAMajor(ZEL_COSYS *cs, double aMajor);
KV9_API double dCoSysGetDatumACompr(const ZEL_COSYS *cs);
KV9_API void vCoSysSetDatumACompr(ZEL_COSYS *cs, double aCompr);
KV9_API int iCoSysGetDatumEPSG(const ZEL_COSYS *cs);
KV9_API const char *sCoSysGetProjectionID(const ZEL_COSYS *cs);
KV9_API const char *sCoSysGetProjectionName(const ZEL_COSYS *cs);
KV9_API void vCoSysSetProjectionName(ZEL_COSYS *cs, const char *name);
KV9_API double dCoSysGetRefLongitude(const ZEL_COSYS *cs);
KV9_API void vCoSysSetRefLongitude(ZEL_COSYS *cs, double radians);
KV9_API double dCoSysGetRefLatitude(const ZEL_COSYS *cs);
KV9_API void vCoSysSetRefLatitude(ZEL_COSYS *cs, double radians);
KV9_API double dCoSysGetScale(const ZEL_COSYS *cs);
KV9_API void vCoSysSetScale(ZEL_COSYS *cs, double scale);
/* False easting and northing; z is always 0. Any out pointer may be null. */
KV9_API void vCoSysGetShiftXYZ(const ZEL_COSYS *cs, double *east, double *north, double *z);
KV9_API void vCoSysSetShiftXYZ(ZEL_COSYS *cs, double east, double north);
KV9_API double dCoSysGetDefaultGeoideH(const ZEL_COSYS *cs);
KV9_API void vCoSysSetDefaultGeoideH(ZEL_COSYS *cs, double height);
/* Mean height for points without height. A value of -9999 or less counts as
 * none; dCoSysGetMeanZ then asks the user (through the UI backend) until a
 * number is given, and keeps it. */
KV9_API void vCoSysSetMeanZ(ZEL_COSYS *cs, double meanZ);
KV9_API double dCoSysGetMeanZ(ZEL_COSYS *cs);
/* EPSG code: the record's, else the SOSI table's for the Id, else 0. */
KV9_API int iCoSysGetEPSG(const ZEL_COSYS *cs);
/* SOSI code of the system's Id (0 when none), and the Id of a SOSI code
 * ("" when none). */
KV9_API int iCoSysGetSosiSystem(const ZEL_COSYS *cs);
KV9_API const char *sCoSysGetSosiSystem(int sosiCode);
/* NationalId, else the SOSI code as text (scratch string), else "". */
KV9_API const char *sCoSysGetNationalId(const ZEL_COSYS *cs);
/* The SKT library and geoid file once the library was engaged, else "". */
KV9_API const char *sCoSysGetSktDllName(const ZEL_COSYS *cs);
KV9_API const char *sCoSysGetSktGeoideFileName(const ZEL_COSYS *cs);

/* Vertical systems. */
KV9_API const char *sCoSysVerGetID(const ZEL_COSYS_VER *v);
KV9_API void vCoSysVerSetID(ZEL_COSYS_VER *v, const char *id);
KV9_API const char *sCoSysVerGetName(const ZEL_COSYS_VER *v);
KV9_API const char *sCoSysVerGetNationalId(const ZEL_COSYS_VER *v);
KV9_API const char *sCoSysVerGetDatumID(const ZEL_COSYS_VER *v);
KV9_API int iCoSysVerGetEPSG(const ZEL_COSYS_VER *v);
/* Name (scratch string) and EPSG code of the vertical datum, read from the
 * catalogue; "" / 0 (after a message) when it is missing. */
KV9_API const char *sCoSysVerGetDatumName(const ZEL_COSYS_VER *v);
KV9_API int iCoSysVerGetDatumEPSG(const ZEL_COSYS_VER *v);

/* Geoid models. */
KV9_API const char *sCoSysGeoideGetID(const ZEL_GEOIDE *g);
KV9_API void vCoSysGeoideSetID(ZEL_GEOIDE *g, const char *id);
KV9_API const char *sCoSysGeoideGetName(const ZEL_GEOIDE *g);
KV9_API const char *sCoSysGeoideGetFileName(const ZEL_GEOIDE *g);
KV9_API void vCoSysGeoideSetFileName(ZEL_GEOIDE *g, const char *fileName);
KV9_API double dCoSysGeoideGetDefaultHeight(const ZEL_GEOIDE *g);
KV9_API void vCoSysGeoideSetDefaultHeight(ZEL_GEOIDE *g, double height);
KV9_API int iCoSysGeoideGetType(const ZEL_GEOIDE *g);
KV9_API const char *sCoSysGeoideGetSktDllName(const ZEL_GEOIDE *g);

/* Reference systems. */
KV9_API const char *sCoSysRefSysGetID(const ZEL_REFSYS *r);
KV9_API void vCoSysRefSysSetID(ZEL_REFSYS *r, const char *id);
KV9_API const char *sCoSysRefSysGetDatumID(const ZEL_REFSYS *r);
KV9_API const char *sCoSysRefSysGetVerDatumID(const ZEL_REFSYS *r);
KV9_API const char *sCoSysRefSysGetGeoideID(const ZEL_REFSYS *r);

/* ------------------------------------------------------------------------ */
/* Log file and help hooks                                                  */
/* ------------------------------------------------------------------------ */

/* Log file for errors that must not interrupt a batch (one date-stamped line
 * per message, CR LF line ends); an empty path switches logging off. */
KV9_API void vCoSysSetLogFile(const char *path);
/* Help file, or the folder holding kv9cosys.chm. This platform has no HTML
 * Help viewer: without a documentation callback, help requests fail. */
KV9_API void vCoSysSetOwnerHelpFilePath(const char *path);
/* Host function that opens documentation: it receives "/kv9cosys/contents/"
 * followed by the help topic. Null switches back to the help file. */
typedef void (*KV9_DOCUMENTATION_CALLBACK)(const char *documentationPath);
KV9_API void vCoSysSetOpenDocumentationCallback(KV9_DOCUMENTATION_CALLBACK callback);

/* ------------------------------------------------------------------------ */
/* Map projections, user systems and corrections                            */
/* ------------------------------------------------------------------------ */

/* The projections are the catalogue's own formulas, evaluated term by term
 * as they always were (stored coordinates were computed with them); they are
 * not PROJ's. What they keep, measured against PROJ on the same ellipsoid and
 * parameters, and the domain where that holds:
 *
 *   1  Transverse Mercator: Gauss-Krueger (Redfearn) series to the 6th power
 *      of the longitude difference forward, the 7th inverse. Against PROJ's
 *      exact tmerc: inverse within 0.4 mm up to 3 deg from the central
 *      meridian; forward within 1 mm up to 2.5 deg at any latitude and up
 *      to 3 deg poleward of 18 deg (2.1 mm at 3 deg on the equator, 0.2 mm
 *      at 60 deg). The truncation grows fast beyond: at 6 deg 7.5 cm forward
 *      and 2.7 mm inverse, at 9 deg 0.67 m and 6 cm, at 12 deg 3.5 m and
 *      0.5 m. Domain: |lon - lon0| <= 6 deg, |lat| <= 84 deg.
 *   2  Lambert conformal conic, one standard parallel at RefLatitude, four
 *      fixed iterations (inverse only): within 0.06 mm of PROJ's lcc up to
 *      10 deg of latitude from RefLatitude, 0.45 mm at 20 deg, 1.7 mm at
 *      30 deg (toward the equator; less poleward); longitude adds nothing.
 *      Domain: the hemisphere of RefLatitude, |lat - lat0| <= 20 deg,
 *      |lon - lon0| <= 30 deg.
 *   3  Oblique stereographic on the sphere of radius nu(lat0) touching at the
 *      origin (inverse only). PROJ's sterea uses Gauss's conformal sphere, a
 *      different construction: 0.7 mm at 50 km from the origin, 4.3 cm at
 *      200 km, 15 cm at 300 km, 0.7 m at 500 km. Domain: 2 deg of arc
 *      (about 220 km) around the origin.
 *  11  Krovak with the fixed S-JTSK constants (inverse only; the grid point
 *      is the westing/southing as stored, the longitude counted from Ferro):
 *      within 0.16 mm of PROJ's krovak. Domain: EPSG's area of use of
 *      S-JTSK, 47.73-51.06 deg N, 12.09-22.56 deg E of Greenwich.
 *  12  EOV with the fixed HD72 constants (inverse only): the series from the
 *      Gauss sphere to the ellipsoid is not PROJ's exact double projection
 *      (EPSG:23700, somerc) and is not conformal (the scale differs by up to
 *      1.6e-4 between directions). Distance from PROJ: 4 m at Budapest,
 *      6 m at Pecs and Szeged, 15 m at the western border (Sopron), 30 m at
 *      the north-eastern border (Zahony), 36.4 m at the far corner of
 *      EPSG's area of use, 12 m within 120 km east-west and 80 km
 *      north-south of the origin. RefLatitude is 47 deg 10', the latitude
 *      the series counts from, not the grid origin 47 deg 08' 39.8". For
 *      metre-level work in Hungary use PROJ (EPSG:23700). Domain: EPSG's
 *      area of use, 45.74-48.58 deg N, 16.11-22.90 deg E.
 *
 * Outside its domain a projection still computes (nothing refuses a point),
 * with the errors growing as above; a host that cares compares with the
 * domain. Longitudes: every result is in (-pi, pi], and the difference from
 * the central meridian is taken the short way across the antimeridian, so
 * zones straddling +-180 deg work on both sides. */

/* Grid to geographic: latitude and longitude (radians) on the system's own
 * ellipsoid, no datum change. Types 1 Transverse Mercator, 2 Lambert, 3
 * oblique stereographic, 11 Krovak (longitude from Ferro; the grid point is
 * the S-JTSK westing/southing as stored), 12 EOV; zeros for any other type. */
KV9_API void vCoSysCalcLatitudeLongitude(ZEL_COSYS *cs, const ZEL_XY *point, double *latitude, double *longitude);
/* Geographic (EUREF89, radians) to grid, Transverse Mercator only; other
 * datums are reached through earth-centred coordinates. 1 on success, 0 with
 * out.x = out.y = 0 otherwise. The 2-d forms use an ellipsoidal height of 100 m. */
KV9_API int boCoSysFromLatitudeLongitude(ZEL_COSYS *cs, double latitude, double longitude, ZEL_XY *out);
/* out.z is the ellipsoidal height on the system's ellipsoid; untouched on 0. */
KV9_API int boCoSysFromLatitudeLongitude3d(ZEL_COSYS *cs, double latitude, double longitude, double h,
                                           ZEL_XYZ *out);
/* As above with latitude and longitude in decimal degrees. */
KV9_API int boCoSysFromDecimalLatitudeLongitude(ZEL_COSYS *cs, double latitude, double longitude, ZEL_XY *out);
KV9_API int boCoSysFromDecimalLatitudeLongitude3d(ZEL_COSYS *cs, double latitude, double longitude, double h,
                                                  ZEL_XYZ *out);
/* Latitude for a reduced northing (northing - ShiftN)/Scale: the footpoint
 * latitude (type 1), 48 deg 15' (type 11), else RefLatitude. */
KV9_API double dCoSysLatitude(ZEL_COSYS *cs, double reducedNorthing);
/* Radii of curvature in the meridian and in the prime vertical, metres. */
KV9_API double dCoSysMeridianCurvRadius(ZEL_COSYS *cs, double latitude);
KV9_API double dCoSysNormalCurvRadius(ZEL_COSYS *cs, double latitude);
/* vCoSysGetShiftXYZ (ShiftE, ShiftN and 0.0) is declared with the catalogue
 * accessors above. */

/* User coordinate system conversions. "Math" is x east, y north, z height,
 * directions counter-clockwise from east in (-pi, pi], vertical directions
 * as elevation; "User" follows cs->UserSys (axis order and signs, height
 * offset, angle unit 1 degrees / 2 D.MMSS / 3 gon, rotation senses, zero
 * directions). */
KV9_API double dCoSysX2Math(ZEL_COSYS *cs, double x);
KV9_API double dCoSysX2User(ZEL_COSYS *cs, double x);
KV9_API double dCoSysY2Math(ZEL_COSYS *cs, double y);
KV9_API double dCoSysY2User(ZEL_COSYS *cs, double y);
KV9_API double dCoSysZ2Math(ZEL_COSYS *cs, double z);
KV9_API double dCoSysZ2User(ZEL_COSYS *cs, double z);
/* user: three values in the user's order. */
KV9_API void vCoSys2Math(ZEL_COSYS *cs, const double *user, ZEL_XYZ *out);
KV9_API void vCoSys2User(ZEL_COSYS *cs, const ZEL_XYZ *math, double *user);
KV9_API double dCoSysScaleAng2Math(ZEL_COSYS *cs, double angle);
KV9_API double dCoSysScaleAng2User(ZEL_COSYS *cs, double angle);
KV9_API double dCoSysHorAng2Math(ZEL_COSYS *cs, double angle);
KV9_API double dCoSysHorAng2User(ZEL_COSYS *cs, double angle);
KV9_API double dCoSysHorDir2Math(ZEL_COSYS *cs, double direction);
KV9_API double dCoSysHorDir2User(ZEL_COSYS *cs, double direction);
KV9_API double dCoSysVerAng2Math(ZEL_COSYS *cs, double angle);
KV9_API double dCoSysVerAng2User(ZEL_COSYS *cs, double angle);
KV9_API double dCoSysVerDir2Math(ZEL_COSYS *cs, double direction);
KV9_API double dCoSysVerDir2User(ZEL_COSYS *cs, double direction);
/* A direction folded into (-pi, pi]; a vertical direction into [-pi/2, pi/2].
 * They depend on no system and take only the angle. */
KV9_API double dCoSysAdjustDirMath(double direction);
KV9_API double dCoSysAdjustVerDirMath(double direction);

/* Accessors of cs->UserSys. The index setter clamps to 0..2 and stores
 * nothing unless X differs from Y and Z; the sign setter stores only +1/-1. */
KV9_API int iCoSysGetUserSysAngleSystem(ZEL_COSYS *cs);
KV9_API void vCoSysSetUserSysAngleSystem(ZEL_COSYS *cs, int angle);
KV9_API void vCoSysGetUserSysXYZindex(ZEL_COSYS *cs, int *x, int *y, int *z);
KV9_API void vCoSysSetUserSysXYZindex(ZEL_COSYS *cs, int x, int y, int z);
KV9_API void vCoSysGetUserSysXYZdir(ZEL_COSYS *cs, int *x, int *y, int *z);
KV9_API void vCoSysSetUserSysXYZdir(ZEL_COSYS *cs, int x, int y, int z);
KV9_API void vCoSysGetUserSysXYrotation(ZEL_COSYS *cs, int *rotation, double *zeroDirection);
KV9_API void vCoSysSetUserSysXYrotation(ZEL_COSYS *cs, int rotation, double zeroDirection);
KV9_API void vCoSysGetUserSysZrotation(ZEL_COSYS *cs, int *rotation, double *zeroDirection);
KV9_API void vCoSysSetUserSysZrotation(ZEL_COSYS *cs, int rotation, double zeroDirection);
KV9_API void vCoSysGetUserSysOffsetZ(ZEL_COSYS *cs, double *offsetZ);
KV9_API void vCoSysSetUserSysOffsetZ(ZEL_COSYS *cs, double offsetZ);
/* Reads the named UserCoordSystem entry into cs->UserSys (the library's
 * default user system when cs is null). 1 when found ("DEFAULT" counts as
 * found when absent); on 0 cs->UserSys becomes a copy of the default. */
KV9_API int boCoSysReadUserCoordSystem(ZEL_COSYS *cs, const char *name);

/* Geodetic corrections (radians, metres). */
KV9_API double dCoSysMeridianConvergence(ZEL_COSYS *cs, const ZEL_XY *point);
/* pointMode: 0 origin, 1 p1, n>1 ((n-1)p1 + p2)/n. */
KV9_API double dCoSysGetEarthRadius(ZEL_COSYS *cs, const ZEL_XY *p1, const ZEL_XY *p2, int useGeographic,
                                    int directional, int pointMode);
/* Map distance minus ellipsoid distance; distance is an ellipsoid distance
 * when fromMap is 0, a map distance otherwise. */
KV9_API double dCorrectionDist2MapProj(ZEL_COSYS *cs, const ZEL_XY *p1, const ZEL_XY *p2, double distance,
                                       int fromMap);
/* Height reduction of a distance; heights below 1e-5 m in magnitude are
 * replaced by the system's mean height (which may ask the user once). */
KV9_API double dCorrectionDistForHeight(ZEL_COSYS *cs, const ZEL_XYZ *p1, const ZEL_XYZ *p2, float add1,
                                        float add2, double add1b, double add2b, double distance);
KV9_API double dCorrectionHorDirForMapProj(ZEL_COSYS *cs, const ZEL_XY *p1, const ZEL_XY *p2);
/* Earth curvature (and, when withRefraction > 0, refraction: the given
 * coefficient, or the system's RefractionCoeff when it is exactly 0). */
KV9_API double dCorrectionVerDirForMapProj(ZEL_COSYS *cs, float refraction, const ZEL_XY *p1, const ZEL_XY *p2,
                                           double distance, int withRefraction);

/* ------------------------------------------------------------------------ */
/* Geoid models and heights                                                 */
/* ------------------------------------------------------------------------ */

/* Earth-centred (geocentric) X, Y, Z of a grid point of a EUREF89 UTM
 * system ("EUR89 31" .. "EUR89 37") and back, computed by the SKT library of
 * the system's SKT reference (cs->Skt, or the geoid model's for the Geoide
 * variants, which name the system by its Id). Grid points are x easting,
 * y northing, z ellipsoidal height; geocentric points x = X, y = Y, z = Z,
 * metres. 1 on success; 0 for null arguments, a system that does not qualify
 * or a library that cannot be had (silently), or after a library error (shown
 * through the SKT error report, at most four messages after a record's first
 * use). The output is not to be used after a 0. */
KV9_API int boCoSysToEarthCentric(ZEL_COSYS *cs, const char *pointId, const ZEL_XYZ *grid, ZEL_XYZ *xyz);
KV9_API int boCoSysFromEarthCentric(ZEL_COSYS *cs, const char *pointId, const ZEL_XYZ *xyz, ZEL_XYZ *grid);
KV9_API int boCoSysGeoideToEarthCentric(const char *id, ZEL_GEOIDE *model, const char *pointId, const ZEL_XYZ *grid,
                                        ZEL_XYZ *xyz);
KV9_API int boCoSysGeoideFromEarthCentric(const char *id, ZEL_GEOIDE *model, const char *pointId, const ZEL_XYZ *xyz,
                                          ZEL_XYZ *grid);

/* Geoid height N (metres) at a grid point of the horizontal system cs; the
 * point is converted to latitude and longitude on cs's own ellipsoid (no
 * datum change). pointId is used only in failure reports. 1 and *n, or 0 with
 * the reason shown to the user. */

/* By ver->GeoideHCalcMethod: 1 through PROJ (WGS 84 to the vertical system's
 * EPSG code; the PROJ objects are created once and kept in cs, whatever
 * vertical system later calls pass; an operation without a real geoid model
 * is refused: a message when it is made, 0 for every point), 2 through
 * ver->Geoide; other methods give 0. */
KV9_API int boCoSysVerGeoideCalculateHeight(ZEL_COSYS_VER *ver, ZEL_COSYS *cs, const char *pointId, double easting,
                                            double northing, double *n);
/* By model->GeoideCalcType: 1 SKT library, 2 geoid grid file
 * model->Skt.GeoideFilename (a name without folder is looked for in the
 * library's folder, then in the Sys folder); other types give 0. Grid files
 * are kept in memory; a change to a file is seen within a clock tick (a few
 * milliseconds). */
KV9_API int boCoSysGeoideCalculateHeight(ZEL_GEOIDE *model, ZEL_COSYS *cs, const char *pointId, double easting,
                                         double northing, double *n);
/* Through the SKT library of cs->Skt (its geoid file); a library error is
 * logged (log file), not shown. */
KV9_API int boCoSysCalcGeoideH(ZEL_COSYS *cs, const char *pointId, double easting, double northing, double *n);
/* 1 and ver->Geoide.DefaultGeoideH when the method is 2; else 0, *height untouched. */
KV9_API int boCoSysVerGetDefaultGeoideHeight(ZEL_COSYS_VER *ver, double *height);
/* dCoSysGeoideGetDefaultHeight and iCoSysGeoideGetType are declared with the
 * catalogue accessors above. */
/* Writes "-" (no geoid), "Calculated by PROJ" (method 1) or the file name of
 * the model's grid file (method 2) into buffer, truncated to size - 1
 * characters; other methods leave the buffer untouched. */
KV9_API void vCoSysVerGetGeoideModelInfo(ZEL_COSYS_VER *ver, char *buffer, int size);

/* ------------------------------------------------------------------------ */
/* Transformations                                                          */
/* ------------------------------------------------------------------------ */

/* A transformation between two coordinate systems (an entry of trans.ini).
 * Hosts hold it by pointer: pTransCreate / vTransClose, the default searches
 * and the accessors below; the fields are visible for the library's own
 * engines and dialogs. Kind is 100 for a plane transformation (Helmert,
 * affine, recursive, 7-parameter: type and parameters in Plane) and the type
 * code 101..106 for the external engines. */
struct UxTransform;       /* plane object: type, parameters, direction, counters */
struct SktLib;            /* a loaded SKT library */
struct TransPointList;    /* common points of parameter estimation */
struct TransResidualList; /* residuals of parameter estimation */

/* Types 101..103: SKT libraries. */
typedef struct ZEL_SKTTRANS {
    short FromSosi;
    short ToSosi;
    char DllName[257];
    char ExtraPointsFileName[301];
    char CommonPointsFileName[301];
    short ExtraPointsMode; /* 0 unused, 1 with the shared points, 2 only */
    struct SktLib *Lib;    /* owned, type 101 */
    ZEL_COSYS *HorSys;     /* owned, types 102 and 103 */
    char TempLib1[257];
    char GeoideModelFile1[257];
    struct SktLib *Geoid1Lib; /* owned */
    char TempLib2[257];
    char GeoideModelFile2[257];
    struct SktLib *Geoid2Lib; /* owned, type 103 */
} ZEL_SKTTRANS;

/* Type 104: Gtrans TF file. */
typedef struct ZEL_GTRANS {
    char GtransTfFileName[257];
    char TfPath[257];
    int TfLoaded;
    void *TfObject; /* owned Gtrans helper object */
} ZEL_GTRANS;

/* Types 105 and 106: PROJ objects, created at the first point. */
typedef struct ZEL_PROJTRANS {
    void *Context;    /* PJ_CONTEXT*, owned */
    void *Operation;  /* PJ*, owned */
    void *Normalized; /* PJ*, owned */
} ZEL_PROJTRANS;

typedef struct ZEL_TRANS {
    char Id[31];
    struct UxTransform *Plane; /* owned */
    char FromCoSys[21];        /* source system Id (vertical for height transformations) */
    char ToCoSys[21];
    char HorCoSysId[21]; /* horizontal system of a height transformation; never stored */
    char Description[101];
    char CalcDate[11];
    int Kind;
    struct TransPointList *CommonFrom;    /* owned */
    struct TransPointList *CommonTo;      /* owned */
    struct TransResidualList *Residuals;  /* owned */
    ZEL_SKTTRANS Skt;
    ZEL_GTRANS Gtrans;
    ZEL_PROJTRANS Proj;
    int DefaultAtEdit;
    int Default; /* the default transformation of its (FromCoSys, ToCoSys) pair */
    int SetupFailed;
} ZEL_TRANS;

/* Names the folders of the delivered and the user's trans.ini (256
 * characters each) and re-reads the default user coordinate system. */
KV9_API void vTransSetPaths(const char *sysFolder, const char *dataFolder);

/* A new empty record (plane type 0: it transforms no point until read or
 * given parameters). Release with vTransClose (null is accepted). */
KV9_API ZEL_TRANS *pTransCreate(void);
KV9_API void vTransClose(ZEL_TRANS *trans);

/* Read the entry named by the record's Id from section Transformation (or
 * HeightTransformation) of trans.ini (the Data file when it exists, else the
 * Sys file); save into the Data file, which is first created as a copy of the
 * Sys file. 1 on success; the reason of a failed read is in
 * sTransGetLastError. */
KV9_API int boTransRead(ZEL_TRANS *trans);
KV9_API int boTransReadHeight(ZEL_TRANS *trans);
KV9_API int boTransSave(ZEL_TRANS *trans);
KV9_API int boTransSaveHeight(ZEL_TRANS *trans);

/* The default transformation from the source system to the target system
 * (note the order of the arguments), as a new record, or null. */
KV9_API ZEL_TRANS *pTransReadDefaultFromTransform(const char *targetId, const char *sourceId);
KV9_API ZEL_TRANS *pTransReadDefaultFromEPSG(const char *targetId, int sourceEpsg);

/* Accessors. Texts are the record's own fields. Ids are cut to 30
 * characters, system Ids to 20. vTransSetId first releases the external
 * engines the record loaded. */
KV9_API const char *sTransGetId(ZEL_TRANS *trans);
KV9_API const char *sTransGetFromCoSysId(ZEL_TRANS *trans);
KV9_API const char *sTransGetToCoSysId(ZEL_TRANS *trans);
KV9_API const char *sTransGetCoSysHorIdForHeightTrans(ZEL_TRANS *trans);
KV9_API void vTransSetId(ZEL_TRANS *trans, const char *id);
KV9_API void vTransSetFromCoSysId(ZEL_TRANS *trans, const char *id);
KV9_API void vTransSetToCoSysId(ZEL_TRANS *trans, const char *id);
KV9_API void vTransSetCoSysHorIdForHeightTrans(ZEL_TRANS *trans, const char *id);
/* 0: from FromCoSys to ToCoSys; 1: the inverse. */
KV9_API int iTransGetDirection(ZEL_TRANS *trans);
KV9_API void vTransSetDirection(ZEL_TRANS *trans, int direction);
KV9_API int boTransIsHeightTransformation(ZEL_TRANS *trans);
/* Text of the last transformation error (library-wide, never cleared). */
KV9_API const char *sTransGetLastError(void);

/* Transforms one point (x easting, y northing, h height). 1 on success; on
 * failure 0, the outputs hold the inputs and sTransGetLastError says why.
 * status: 9999.0 for no remark, negative for an SKT library's remark; left
 * as it was by Gtrans and by an external engine that could not be set up. */
KV9_API int boTransTransformCoords(ZEL_TRANS *trans, const char *pointId, double x, double y, double h,
                                   double *outX, double *outY, double *outH, double *status);
/* "Total number of points successfully transformed: %d\nTotal number of
 * points failed: %d" for the record (a scratch string). */
KV9_API const char *sTransGetStatistics(ZEL_TRANS *trans);
/* The record's parameters as text (a library-wide buffer of 1024 characters,
 * rewritten by every call). */
KV9_API const char *sTransGetDocumentation(ZEL_TRANS *trans);

/* Estimates a Helmert (type 2) or affine (type 3) transformation from common
 * points: the points of fromFile and toFile (KFI point files, "*.kfi", or
 * text object files) with the same identifier. The systems the files name
 * become the record's FromCoSys and ToCoSys; the parameters, CalcDate and
 * the residual of every common point are set in the record, nothing is saved
 * to trans.ini. A report is written to reportFile (null: none); a report
 * that cannot be written does not change the result. 1 when the parameters
 * were estimated; 0 when a file cannot be read, an identifier occurs twice in
 * one file (as read: KFI keeps 20 characters, a text file 23; the error
 * names them), fewer than two points are
 * common, the points coincide or lie on one line (affine), with the reason
 * in sTransGetLastError. Types 1 and 7 keep their parameters and succeed. */
KV9_API int boTransCalculateTransParams(ZEL_TRANS *trans, int type, const char *fromFile, const char *toFile,
                                        const char *reportFile);

/* ------------------------------------------------------------------------ */
/* Transformation dialogs                                                   */
/* ------------------------------------------------------------------------ */

/* Modal dialogs over trans.ini, shown through the installed UI backend (see
 * Kv9SetUiBackend); without a backend that shows dialogs they return 0 at
 * once. owner: a dialog of the library that owns the dialog, or null for the
 * library's innermost open dialog (the active window, if any). */

/* The list of horizontal (height) transformations: New, Edit, Delete, and
 * the copy of delivered transformations into the Data trans.ini. 1 when
 * closed with Close, 0 when closed with Escape or the close box, or when it
 * could not be shown. */
KV9_API int boTransShowListDlg(KV9_DIALOG *owner);
KV9_API int boTransShowHeightListDlg(KV9_DIALOG *owner);

/* Let the user choose a transformation between two systems (horizontal
 * systems, or vertical systems for the Height variants). Texts in the
 * buffers are trimmed of blanks and tabs in place first; each size counts
 * the terminating zero. The from system is given read-only (fromId, at most
 * 50 characters) or in a buffer; a side is selectable (Ex: both; Ex2: by
 * its flag) or fixed, and a fixed side makes the other list only the
 * systems the transformations connect to it. transformation gives the Id to
 * preselect and receives the chosen Id; *direction (may be null) receives 0
 * for the stored direction, 1 for the reverse. Whatever the result, the
 * transformation buffer and each selectable side's buffer receive what the
 * dialog showed last. 1 when a transformation was chosen, else 0. */
KV9_API int boTransShowChooseDlg(KV9_DIALOG *owner, const char *fromId, char *to, int toSize, char *transformation,
                                 int transformationSize, int *direction);
KV9_API int boTransShowChooseDlgEx(KV9_DIALOG *owner, char *from, int fromSize, char *to, int toSize,
                                   char *transformation, int transformationSize, int *direction);
KV9_API int boTransShowChooseDlgEx2(KV9_DIALOG *owner, char *from, int fromSize, int fromSelectable, char *to,
                                    int toSize, int toSelectable, char *transformation, int transformationSize,
                                    int *direction);
KV9_API int boTransShowChooseHeightDlg(KV9_DIALOG *owner, const char *fromId, char *to, int toSize,
                                       char *transformation, int transformationSize, int *direction);
KV9_API int boTransShowChooseHeightDlgEx(KV9_DIALOG *owner, char *from, int fromSize, char *to, int toSize,
                                         char *transformation, int transformationSize, int *direction);
KV9_API int boTransShowChooseHeightDlgEx2(KV9_DIALOG *owner, char *from, int fromSize, int fromSelectable, char *to,
                                          int toSize, int toSelectable, char *transformation,
                                          int transformationSize, int *direction);

#ifdef __cplusplus
} /* extern "C" */
/* Four functions with C++ linkage (type-decorated symbols). */
KV9_API int boTransExistsId(const char *id);
KV9_API int boTransExistsHeightId(const char *id);
KV9_API ZEL_TRANS *pTransReadDefaultFromHeightTransform(const ZEL_COSYS_VER *target, const char *sourceId);
KV9_API ZEL_TRANS *pTransReadDefaultFromHeightEPSG(const ZEL_COSYS_VER *target, int sourceEpsg);
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* EPSG and WKT services                                                    */
/* ------------------------------------------------------------------------ */

/* Each call works in a PROJ context of its own; nothing is reported to the
 * user: a failure is 0 (or an empty buffer). EPSG codes are positive. */

/* 1 and the EPSG code of the best PROJ match of a WKT definition; else 0 and
 * *epsg untouched. */
KV9_API int boCoSysGetEPSGFromWKT(const char *wkt, int *epsg);
/* 1 when buffer (size 1..65536) receives the one-line ESRI WKT of an EPSG
 * code. Text that does not fit is not truncated: the buffer is left empty and
 * the result is 0. Bad arguments leave the buffer untouched. */
KV9_API int boCoSysGetEsriWKTFromEPSG(int epsg, char *buffer, int size);
/* As boCoSysGetEsriWKTFromEPSG for the system's EPSG; 0 for null or EPSG <= 0. */
KV9_API int boCoSysGetEsriWKT(ZEL_COSYS *cs, char *buffer, int size);
/* EPSG code of the registered compound system of a horizontal and a vertical
 * system, 0 when none. */
KV9_API int iCoSysGetCrsCompoundEpsgId(int horizontal, int vertical);
/* 1 when a compound EPSG code splits into horizontal and vertical EPSG codes;
 * 0 (outs untouched) when the code is not a compound system. */
KV9_API int boCoSysGetCrsCompoundEpsgIdDecomposed(int compound, int *horizontal, int *vertical);

/* ------------------------------------------------------------------------ */
/* Installing systems from PROJ's EPSG database                             */
/* ------------------------------------------------------------------------ */

/* The dialog that lists the EPSG coordinate reference systems of PROJ's
 * database (projected CRSs of the methods Transverse Mercator, Lambert Conic
 * Conformal (2SP) and Oblique Stereographic, vertical and compound CRSs;
 * never deprecated ones), filtered by code, name, a latitude and longitude
 * inside the area of use and type, and installs the chosen one into the Data
 * folder's cosys.ini: a projected CRS as a horizontal system "EPSG:<code>"
 * with its datum, a vertical CRS as a vertical system with its vertical
 * datum, a compound CRS as both. A second dialog shows what will be written,
 * which parts the catalogue holds already ("Installed": not written again)
 * and the geoid height PROJ gives at the centre of the area of use.
 * owner: a dialog of the library that owns the list, or null for the
 * library's innermost open dialog (the active window, if any). 1 when the
 * list dialog is closed with Close, 0 with Escape or the close box, and 0 at
 * once when no dialog can be shown (the headless UI backend). */
KV9_API int CoSysCrsInstallFromProjDlg(KV9_DIALOG *owner);

/* ------------------------------------------------------------------------ */
/* Map sheets                                                               */
/* ------------------------------------------------------------------------ */

/* Sheet systems: SheetSystem "NGO" (uses Zone), "NUTM" (Zone 31-37 as a
 * prefix), "KMS34", or any other name for the system's SheetDef. Names are
 * 8-bit texts in the Windows code page. Boxes are in metres, x easting. */

/* Overall extent of the system's sheet system; false (empty box for
 * file-defined systems) when there is none. */
KV9_API int boCoSysGetLimits(const ZEL_COSYS *cs, ZEL_BOX *box);
/* Extent of the sheet named sheetName; false (empty box) for a name that is
 * not a sheet of the system. */
KV9_API int boCoSysGetSheetLimits(const ZEL_COSYS *cs, const char *sheetName, ZEL_BOX *box);
/* Name of the sheet at map scale `scale` (a ratio: 0.0002 = 1:5000; 1.0 asks
 * for the NGO cell number) that contains the point, at most size - 1
 * characters. false when the point lies outside the sheet system; the name is
 * then emptied, except for NUTM and KMS34, which leave it unchanged. */
KV9_API int boCoSysGetSheetName(const ZEL_COSYS *cs, double scale, double easting, double northing,
                                char *sheetName, int size);

/* ======================================================================== */
/* Additions to the original interface                                      */
/* ======================================================================== */

/* What follows is this library's own: functions and constants a host needs
 * that the interface above does not offer. They follow its conventions (0 /
 * false / null on failure, texts valid as the header's opening says) and all
 * carry the prefix Kv9 or KV9_. */

/* ------------------------------------------------------------------------ */
/* Error codes                                                              */
/* ------------------------------------------------------------------------ */

/* Every exported call starts by clearing the calling thread's error state,
 * except the two readers below, sTransGetLastError, the ...Close functions
 * and the Kv9Dlg functions a UI backend calls while a dialog of another call
 * is open; a call that fails leaves a code and a text
 * describing its first failure (the texts the library reports, the
 * transformation's last error). The state is per thread, so it is never left
 * over from an earlier call or set by another thread. Read it right after
 * the call that failed: decide on the code, show the text. */
typedef enum KV9_ERROR {
    KV9_OK = 0,
    KV9_ERR_INTERNAL = 1,      /* the library caught an unexpected failure (out of memory, ...) */
    KV9_ERR_ARGUMENT = 2,      /* a null record or an argument out of range */
    KV9_ERR_NO_FOLDERS = 3,    /* the catalogue folders were not named (CoSysSetPaths, vTransSetPaths) */
    KV9_ERR_NOT_FOUND = 4,     /* no such entry in the catalogue */
    KV9_ERR_FILE = 5,          /* a file could not be opened, read or written */
    KV9_ERR_BAD_ENTRY = 6,     /* an entry could not be understood or stored */
    KV9_ERR_EXISTS = 7,        /* an entry of that Id exists already */
    KV9_ERR_POINT = 8,         /* a point could not be computed or transformed */
    KV9_ERR_ENGINE = 9,        /* an external engine (SKT, Gtrans, PROJ) is missing or failed */
    KV9_ERR_REPORTED = 10      /* a problem shown to the user; the text says what */
} KV9_ERROR;

/* The calling thread's code (KV9_OK when the last call did not fail) and
 * text ("" with KV9_OK; thread-local, valid until the thread's next call). */
KV9_API int Kv9LastErrorCode(void);
KV9_API const char *Kv9LastErrorText(void);


/* ------------------------------------------------------------------------ */
/* Codes the records hold                                                   */
/* ------------------------------------------------------------------------ */

/* ZEL_PROJECTION.Type (and ZEL_COSYS.Projection.Type). */
enum {
    KV9_PROJECTION_TRANSVERSE_MERCATOR = 1,
    KV9_PROJECTION_LAMBERT_CONIC = 2, /* Lambert conformal conic, two standard parallels */
    KV9_PROJECTION_STEREOGRAPHIC = 3, /* oblique stereographic */
    KV9_PROJECTION_KROVAK = 11,
    KV9_PROJECTION_EOV = 12
};

/* ZEL_COSYS_VER.GeoideHCalcMethod. */
enum {
    KV9_GEOID_METHOD_NOT_STATED = -1,
    KV9_GEOID_METHOD_NONE = 0,
    KV9_GEOID_METHOD_PROJ = 1, /* geoid heights from PROJ */
    KV9_GEOID_METHOD_MODEL = 2 /* the geoid model Geoide */
};

/* ZEL_GEOIDE.GeoideCalcType. */
enum {
    KV9_GEOID_TYPE_NONE = 0,
    KV9_GEOID_TYPE_SKT = 1,  /* an SKT library */
    KV9_GEOID_TYPE_GRID = 2, /* a grid file */
    KV9_GEOID_TYPE_OTHER = 3 /* not computed by this library */
};

/* Transformation types (Kv9TransGetType): the plane types, then the kinds of
 * ZEL_TRANS.Kind (KV9_TRANS_PLANE for every plane type). */
enum {
    KV9_TRANS_RECURSIVE = 1,
    KV9_TRANS_HELMERT = 2,
    KV9_TRANS_AFFINE = 3,
    KV9_TRANS_SEVEN_PARAMETER = 7,
    KV9_TRANS_POSITION_DEPENDENT = 10, /* never computed: every point fails */
    KV9_TRANS_PLANE = 100,
    KV9_TRANS_SKT = 101,
    KV9_TRANS_SKT_HEIGHT = 102,
    KV9_TRANS_SKT_GEOID = 103, /* height differences between two geoid models */
    KV9_TRANS_GTRANS = 104,
    KV9_TRANS_PROJ = 105,
    KV9_TRANS_PROJ_HEIGHT = 106
};

/* Families of Kv9CodeName. */
enum { KV9_CODES_PROJECTION_TYPE = 1, KV9_CODES_GEOID_METHOD = 2, KV9_CODES_GEOID_TYPE = 3 };

/* The English name of a code of the family ("Transverse Mercator", "geoid
 * model", "grid file"); "" for a code the family does not have. A static
 * text. Names of transformation types: Kv9TransTypeName. */
KV9_API const char *Kv9CodeName(int family, int code);

/* ------------------------------------------------------------------------ */
/* Catalogue entries without a record API                                   */
/* ------------------------------------------------------------------------ */

/* Reads the datum, vertical datum or projection entry of cosys.ini (Data,
 * else Sys) named id into the caller's record. 1 on success; 0 with
 * KV9_ERR_NOT_FOUND when there is no such entry (nothing is shown). */
KV9_API int Kv9ReadDatum(const char *id, ZEL_DATUM *datum);
KV9_API int Kv9ReadVerDatum(const char *id, ZEL_VERDATUM *datum);
KV9_API int Kv9ReadProjection(const char *id, ZEL_PROJECTION *projection);

/* The horizontal datum list on its own (otherwise reached through "Datum..."
 * of the systems list). 1 after Close, else 0 (at once when no dialog can be
 * shown). owner as for CoSysGeoideShowListDlg. */
KV9_API int Kv9DatumShowListDlg(KV9_DIALOG *owner);

/* ------------------------------------------------------------------------ */
/* Transformations                                                          */
/* ------------------------------------------------------------------------ */

/* Saves the record as a new entry of the Data trans.ini (height != 0:
 * section HeightTransformation) and never replaces one: 1 when written; 0
 * with KV9_ERR_EXISTS when the section holds the Id the record stores (its
 * first 30 characters) at the moment of the write, KV9_ERR_BAD_ENTRY when
 * the Id cannot be a key of the file, or the code of the failed write. The
 * check and the write are made under the Data folder's writer lock, so of
 * several processes saving one new Id exactly one succeeds. */
KV9_API int Kv9TransSaveNew(ZEL_TRANS *trans, int height);

/* C names of the four functions with C++ linkage, for hosts in C: the same
 * functions under plain symbols. */
KV9_API int Kv9TransExistsId(const char *id);
KV9_API int Kv9TransExistsHeightId(const char *id);
KV9_API ZEL_TRANS *Kv9TransReadDefaultFromHeightTransform(const ZEL_COSYS_VER *target, const char *sourceId);
KV9_API ZEL_TRANS *Kv9TransReadDefaultFromHeightEPSG(const ZEL_COSYS_VER *target, int sourceEpsg);

/* The entries of trans.ini (height != 0: section HeightTransformation), in
 * file order: their number (-1 with KV9_ERR_FILE when there is no trans.ini)
 * and the Id of entry index ("" past the end; a scratch string). Read an
 * entry with vTransSetId and boTransRead (boTransReadHeight). */
KV9_API int Kv9TransCount(int height);
KV9_API const char *Kv9TransIdAt(int height, int index);

/* The record's type: the plane type (KV9_TRANS_HELMERT ...) for a plane
 * transformation, else its kind (KV9_TRANS_SKT ...); 0 for a null record.
 * The name of a type ("Helmert", "Affin", "PROJ", ...; "" for none; static).
 * Whether the record may be used in the inverse direction (1) or not (0). The
 * record's value as trans.ini stores it (height != 0: in section
 * HeightTransformation); a scratch string. */
KV9_API int Kv9TransGetType(const ZEL_TRANS *trans);
KV9_API const char *Kv9TransTypeName(int type);
KV9_API int Kv9TransIsReversible(const ZEL_TRANS *trans);
KV9_API const char *Kv9TransGetStoredForm(const ZEL_TRANS *trans, int height);

/* What boTransCalculateTransParams left in the record. The parameters of
 * the estimated type as the report, the documentation and the edit dialogs
 * name and show them (Helmert A0 A1 B0 B1, affine A0 A1 A2 B0 B1 B2, in the
 * user's axes of the record's systems): their number and parameter index
 * (name a static text).
 * The number of common points used. The mean error of a coordinate: 1 when
 * the points were redundant, 0 when they fix the parameters exactly (the
 * value is then 99999.0). The residual of every common point: its Id (valid
 * while the record is neither changed nor closed), the source point
 * transformed (x, y) and its difference from the target point (dE, dN). Every
 * out pointer may be null; 0 for an index out of range. */
KV9_API int Kv9TransEstimateParamCount(const ZEL_TRANS *trans);
KV9_API int Kv9TransEstimateParam(const ZEL_TRANS *trans, int index, const char **name, double *value);
KV9_API int Kv9TransEstimateCommonPoints(const ZEL_TRANS *trans);
/* The axis of the first parameter row (A0, A1, A2; the first translation)
 * as the documentation, the edit dialogs and Kv9TransEstimateParam show a
 * plane transformation's parameters: 'N' when the user's axes of its systems
 * put northing first, 'E' otherwise; the second row (B0, B1, B2) is the other
 * axis. trans.ini stores them easting first (Kv9TransGetStoredForm). 0 for a
 * record without a plane transformation. */
KV9_API int Kv9TransShownFirstAxis(const ZEL_TRANS *trans);
KV9_API int Kv9TransEstimateMeanError(const ZEL_TRANS *trans, double *meanError);
KV9_API int Kv9TransResidualCount(const ZEL_TRANS *trans);
KV9_API int Kv9TransResidual(const ZEL_TRANS *trans, int index, const char **id, double *x, double *y, double *dE,
                             double *dN);

/* ------------------------------------------------------------------------ */
/* Installing from the PROJ database without a dialog                       */
/* ------------------------------------------------------------------------ */

/* What CoSysCrsInstallFromProjDlg does, as calls: the list of EPSG CRSs with
 * the dialog's filters, the analysis of one CRS and its install into the
 * Data folder's cosys.ini. Texts returned are valid until the object they
 * come from is filtered again or closed. */
typedef struct KV9_CRS_LIST KV9_CRS_LIST;
typedef struct KV9_CRS_INSTALL KV9_CRS_INSTALL;

/* Type filter of Kv9CrsListFilter. */
enum { KV9_CRS_ANY = 0, KV9_CRS_PROJECTED = 1, KV9_CRS_COMPOUND = 2, KV9_CRS_VERTICAL = 3 };

/* Status of a CRS: it installs something; the catalogue holds every part;
 * it is refused (the horizontal part's method, parameters or units). */
enum {
    KV9_INSTALL_NEW = 1,
    KV9_INSTALL_INSTALLED = 2,
    KV9_INSTALL_REFUSED = 3,
    KV9_INSTALL_REFUSED_METHOD = 4,
    KV9_INSTALL_REFUSED_PARAMETERS = 5,
    KV9_INSTALL_REFUSED_UNITS = 6
};

/* Parts of an install, in the order they are listed. */
enum { KV9_PART_HOR_SYSTEM = 0, KV9_PART_HOR_DATUM = 1, KV9_PART_VER_SYSTEM = 2, KV9_PART_VER_DATUM = 3 };

/* PROJ's list, fetched once (null with KV9_ERR_ENGINE when PROJ gives none).
 * Filter: code and name are parts of the code and of the name (without
 * regard to case), latitude and longitude (decimal degrees as text) lie in
 * the area of use; null or "" for no filter; onlySupported: only methods the
 * catalogue can hold. Deprecated CRSs are never listed. Returns the number of
 * rows; a row gives its code, name, type word ("projected", "compound",
 * "vertical") and projection method, and its status (KV9_INSTALL_...). */
KV9_API KV9_CRS_LIST *Kv9CrsListOpen(void);
KV9_API void Kv9CrsListClose(KV9_CRS_LIST *list);
KV9_API int Kv9CrsListFilter(KV9_CRS_LIST *list, const char *code, const char *name, const char *latitude,
                             const char *longitude, int type, int onlySupported);
KV9_API int Kv9CrsListRow(KV9_CRS_LIST *list, int row, const char **code, const char **name, const char **type,
                          const char **method);
KV9_API int Kv9CrsListRowStatus(KV9_CRS_LIST *list, int row);

/* The analysis of the CRS of code ("25832") in the list, deprecated ones
 * included; null with KV9_ERR_NOT_FOUND when the list has none. geoidTest:
 * compute the geoid height at the centre of the area of use. The list must
 * stay open while the analysis is used. */
KV9_API KV9_CRS_INSTALL *Kv9CrsAnalyse(KV9_CRS_LIST *list, const char *code, int geoidTest);
KV9_API void Kv9CrsInstallClose(KV9_CRS_INSTALL *install);
/* The CRS's name; *deprecated (may be null) 1 for a deprecated CRS. */
KV9_API const char *Kv9CrsInstallName(KV9_CRS_INSTALL *install, int *deprecated);
KV9_API int Kv9CrsInstallStatus(KV9_CRS_INSTALL *install);
/* The messages of a refused horizontal part. */
KV9_API int Kv9CrsInstallRefusalCount(KV9_CRS_INSTALL *install);
KV9_API const char *Kv9CrsInstallRefusal(KV9_CRS_INSTALL *install, int index);
/* A part (KV9_PART_...): 1 when the CRS has it, with its Id ("EPSG:25832"),
 * name and whether the catalogue holds it already; its row text ("Hor.
 * coordinate system", static). A system the catalogue holds under another Id
 * with the same EPSG code is held already, and id names that entry ("EUR89
 * 32" for 25832), as it names, for its datum, the datum that entry uses. */
KV9_API int Kv9CrsInstallPart(KV9_CRS_INSTALL *install, int part, const char **id, const char **name,
                              int *installed);
KV9_API const char *Kv9CrsInstallPartText(int part);
/* The geoid height PROJ gives at the centre of the area of use: 1 with it,
 * 0 when there is none (no vertical part, no geoid model, no geoidTest). */
KV9_API int Kv9CrsInstallGeoidHeight(KV9_CRS_INSTALL *install, double *height);
/* The entries the install writes (section, key, value of cosys.ini), datums
 * first; geoidByProj: the vertical system takes its geoid heights from PROJ. */
KV9_API int Kv9CrsInstallEntryCount(KV9_CRS_INSTALL *install, int geoidByProj);
KV9_API int Kv9CrsInstallEntry(KV9_CRS_INSTALL *install, int geoidByProj, int index, const char **section,
                               const char **key, const char **value);
/* Writes the new parts into the Data cosys.ini in one update. 1 on success
 * (also when nothing was new); 0 when the CRS is refused or nothing could be
 * written (the reason was reported). */
KV9_API int Kv9CrsInstall(KV9_CRS_INSTALL *install, int geoidByProj);

/* ------------------------------------------------------------------------ */
/* Projection domains                                                       */
/* ------------------------------------------------------------------------ */

/* 1 when the point lies in the domain of the system's projection type, where
 * the accuracy stated above vCoSysCalcLatitudeLongitude holds; 0 outside it,
 * for a projection type without one, a non-finite point and a null system.
 * The projections compute outside their domain too; a host asks here to flag
 * such points. Kv9CoSysInsideProjectionDomain takes the latitude and the
 * longitude from Greenwich in decimal degrees on the system's datum (for a
 * domain of degrees, EUREF89 values serve as well); the grid form inverts
 * the grid point first (Krovak longitudes are brought to Greenwich). */
KV9_API int Kv9CoSysInsideProjectionDomain(const ZEL_COSYS *cs, double latitude, double longitude);
KV9_API int Kv9CoSysGridInsideProjectionDomain(const ZEL_COSYS *cs, const ZEL_XY *point);

/* ------------------------------------------------------------------------ */
/* Text in the catalogue's code page                                        */
/* ------------------------------------------------------------------------ */

/* The library takes and gives text in Windows-1252, the code page of the
 * catalogue files (Ids, names, sheet names, messages). A host whose users or
 * terminal speak UTF-8 converts at its edge with these. Each writes into out
 * (size bytes, null or 0 to measure) as snprintf does: the converted text cut
 * to size-1 bytes and a terminating zero, and returns the whole converted
 * length. Kv9Utf8ToCp1252 returns -1 for text that is no UTF-8 or holds a
 * character Windows-1252 lacks, with Kv9LastErrorText naming the first by
 * its code point and itself ("Windows-1252 has no U+0141 ...") and the text
 * before it in out.
 * Kv9Cp1252ToUtf8 maps the five bytes Windows-1252 leaves undefined to the
 * control characters of the same number, as Windows does. */
KV9_API int Kv9Utf8ToCp1252(const char *text, char *out, int size);
KV9_API int Kv9Cp1252ToUtf8(const char *text, char *out, int size);

/* ------------------------------------------------------------------------ */
/* Library folders                                                          */
/* ------------------------------------------------------------------------ */

/* Libraries named in catalogue files (SktDllName of a cosys.ini system or
 * reference system, DllFileName of a trans.ini transformation) run their code
 * inside the host, and catalogue files are exchanged between people. Such a
 * library is therefore loaded only from the library folders: this library's
 * own folder (where the dialogs list the libraries to choose from) and the
 * folders named here, searched in that order for a bare name. A name with a
 * folder part is loaded only when that folder (links and ".." resolved) is
 * one of them; otherwise it is refused with a message naming it, and the
 * point or geoid height fails as for a missing library. The system's search
 * path is never used.
 *
 * folders: count folder paths (null entries and empty texts are skipped);
 * each call replaces the previous list; null or count 0 leaves only the
 * library's own folder. The texts are copied. */
KV9_API void Kv9SetLibraryFolders(const char *const *folders, int count);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KV9COSYS_H */
