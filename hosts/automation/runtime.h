/* The hosting runtime of the control library mkVorn, as a container sees it: status codes,
 * identifiers, strings, variants and fonts, the reference-counted interfaces that cross between a
 * container and a loaded control library, the registry, and the four entry points that the
 * library exports. Everything here is plain C, so a container in any language can use it. */
#pragma once

/* Written in C for C callers: its typedefs, (void) parameter lists, C headers and the MKV_ and Mkv
 * names are C's way, which the checks for the project's C++ would otherwise change.
 * NOLINTBEGIN(modernize-*,readability-identifier-naming) */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status codes -------------------------------------------------------------------------- */

/** The result of every call: zero or positive succeeds, negative fails. */
typedef int32_t MkvStatus;

#define MKV_STATUS(value) ((MkvStatus)(int32_t)(uint32_t)(value))
#define MKV_SUCCEEDED(status) ((MkvStatus)(status) >= 0)
#define MKV_FAILED(status) ((MkvStatus)(status) < 0)

#ifndef S_OK
#  define S_OK MKV_STATUS(0x00000000u)
#endif
#ifndef S_FALSE
#  define S_FALSE MKV_STATUS(0x00000001u)
#endif
#ifndef E_NOTIMPL
#  define E_NOTIMPL MKV_STATUS(0x80004001u)
#endif
#ifndef E_NOINTERFACE
#  define E_NOINTERFACE MKV_STATUS(0x80004002u)
#endif
#ifndef E_POINTER
#  define E_POINTER MKV_STATUS(0x80004003u)
#endif
#ifndef E_FAIL
#  define E_FAIL MKV_STATUS(0x80004005u)
#endif
#ifndef E_UNEXPECTED
#  define E_UNEXPECTED MKV_STATUS(0x8000FFFFu)
#endif
#ifndef E_OUTOFMEMORY
#  define E_OUTOFMEMORY MKV_STATUS(0x8007000Eu)
#endif
#ifndef E_INVALIDARG
#  define E_INVALIDARG MKV_STATUS(0x80070057u)
#endif
/* Dispatch. */
#ifndef DISP_E_MEMBERNOTFOUND
#  define DISP_E_MEMBERNOTFOUND MKV_STATUS(0x80020003u)
#endif
#ifndef DISP_E_TYPEMISMATCH
#  define DISP_E_TYPEMISMATCH MKV_STATUS(0x80020005u)
#endif
#ifndef DISP_E_UNKNOWNNAME
#  define DISP_E_UNKNOWNNAME MKV_STATUS(0x80020006u)
#endif
#ifndef DISP_E_EXCEPTION
#  define DISP_E_EXCEPTION MKV_STATUS(0x80020009u)
#endif
#ifndef DISP_E_OVERFLOW
#  define DISP_E_OVERFLOW MKV_STATUS(0x8002000Au)
#endif
#ifndef DISP_E_BADINDEX
#  define DISP_E_BADINDEX MKV_STATUS(0x8002000Bu)
#endif
#ifndef DISP_E_BADPARAMCOUNT
#  define DISP_E_BADPARAMCOUNT MKV_STATUS(0x8002000Eu)
#endif
/* Type information. */
#ifndef TYPE_E_ELEMENTNOTFOUND
#  define TYPE_E_ELEMENTNOTFOUND MKV_STATUS(0x8002802Bu)
#endif
/* Classes and registration. */
#ifndef CLASS_E_CLASSNOTAVAILABLE
#  define CLASS_E_CLASSNOTAVAILABLE MKV_STATUS(0x80040111u)
#endif
#ifndef REGDB_E_CLASSNOTREG
#  define REGDB_E_CLASSNOTREG MKV_STATUS(0x80040154u)
#endif
#ifndef REGDB_E_READREGDB
#  define REGDB_E_READREGDB MKV_STATUS(0x80040150u)
#endif
#ifndef SELFREG_E_TYPELIB
#  define SELFREG_E_TYPELIB MKV_STATUS(0x80040200u)
#endif
#ifndef SELFREG_E_CLASS
#  define SELFREG_E_CLASS MKV_STATUS(0x80040201u)
#endif
/* Events. */
#ifndef CONNECT_E_NOCONNECTION
#  define CONNECT_E_NOCONNECTION MKV_STATUS(0x80040200u)
#endif

/* ---- Identifiers ------------------------------------------------------------------------------
 */

/** A 128-bit identifier, written as {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}. */
typedef struct MkvGuid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} MkvGuid;

/** Characters of the braced text form, without the terminating NUL. */
#define MKV_GUID_TEXT_LENGTH 38

/** Parses the braced text form (hex digits in either case). E_INVALIDARG for anything else. */
MkvStatus mkvGuidFromString(const char* text, MkvGuid* guid);
/** Writes the braced text form, upper case, with a terminating NUL, into `text` (39 chars). */
void mkvGuidToString(const MkvGuid* guid, char text[MKV_GUID_TEXT_LENGTH + 1]);
/** Non-zero when both identifiers are equal. */
int mkvGuidEqual(const MkvGuid* a, const MkvGuid* b);

/* Identifiers of the runtime's interfaces. */
extern const MkvGuid MKV_IID_Unknown;
extern const MkvGuid MKV_IID_ClassFactory;
extern const MkvGuid MKV_IID_Dispatch;
extern const MkvGuid MKV_IID_EventSource;
extern const MkvGuid MKV_IID_ProvideClassInfo;
extern const MkvGuid MKV_IID_Control;
extern const MkvGuid MKV_IID_TypeLib;
extern const MkvGuid MKV_IID_TypeInfo;
extern const MkvGuid MKV_IID_Font;
extern const MkvGuid MKV_IID_Site;
extern const MkvGuid MKV_IID_PropertyBag;

/* ---- Strings -----------------------------------------------------------------------------------
 */

/** A UTF-16 character. */
typedef uint16_t MkvChar;

/** A runtime string: UTF-16 characters with their length stored in front and a NUL after them.
 * NULL is a valid string and means the empty string. A string handed out by a call belongs to the
 * receiver, who frees it with mkvStringFree (or mkvVariantClear when it is in a variant). */
typedef MkvChar* MkvString;

/** A new string holding `length` characters of `chars`; NULL when out of memory. */
MkvString mkvStringAlloc(const MkvChar* chars, uint32_t length);
/** A new string from UTF-8 text (a sequence that is not well formed becomes U+FFFD). */
MkvString mkvStringFromUtf8(const char* text);
/** Frees a string; NULL is allowed. */
void mkvStringFree(MkvString string);
/** The number of UTF-16 characters. */
uint32_t mkvStringLength(MkvString string);
/** The string as NUL-terminated UTF-8 in memory from malloc (free it with mkvFree). */
char* mkvStringToUtf8(MkvString string);
/** Frees memory that the runtime handed out as plain C memory (UTF-8 text, registry values). */
void mkvFree(void* memory);

/* ---- Variants ----------------------------------------------------------------------------------
 */

/** Kinds of value. MKV_VT_BYREF combined with a kind means a pointer to a value of that kind. */
typedef enum MkvVarType {
  MKV_VT_EMPTY = 0,
  MKV_VT_INT16 = 1,
  MKV_VT_INT32 = 2,
  MKV_VT_SINGLE = 3,
  MKV_VT_DOUBLE = 4,
  /** 16-bit: True is -1, False 0. */
  MKV_VT_BOOLEAN = 5,
  MKV_VT_STRING = 6,
  /** 0x00BBGGRR, or a system colour with the high bit set. */
  MKV_VT_COLOUR = 7,
  /** A font object reference. */
  MKV_VT_FONT = 8,
  /** No value: the result type of a member that returns nothing (type information only). */
  MKV_VT_VOID = 0x20,
  MKV_VT_BYREF = 0x4000
} MkvVarType;

#define MKV_TRUE ((int16_t)-1)
#define MKV_FALSE ((int16_t)0)

struct MkvFont;

/** A value that crosses the interface. A variant owns its string and holds a reference on its
 * font; a by-reference variant owns nothing. */
typedef struct MkvVariant {
  uint16_t Type; /* MkvVarType, possibly with MKV_VT_BYREF */
  uint16_t Reserved;
  union {
    int16_t Int16;
    int32_t Int32;
    float Single;
    double Double;
    int16_t Boolean;
    MkvString String;
    uint32_t Colour;
    struct MkvFont* Font;
    int16_t* PInt16;
    int32_t* PInt32;
    float* PSingle;
    double* PDouble;
    int16_t* PBoolean;
    MkvString* PString;
    uint32_t* PColour;
    struct MkvFont** PFont;
  } Value;
} MkvVariant;

/** Makes `v` empty without freeing anything. */
void mkvVariantInit(MkvVariant* v);
/** Frees what `v` owns and makes it empty. */
void mkvVariantClear(MkvVariant* v);
/** Makes `dest` an owning copy of `src` (a by-reference source is copied as its value). */
MkvStatus mkvVariantCopy(MkvVariant* dest, const MkvVariant* src);

/* ---- Errors ------------------------------------------------------------------------------------
 */

/** What went wrong in a failed call, when the callee can say more than its status. */
typedef struct MkvErrorInfo {
  /** The control's or the host's error number (13 "Type mismatch", 380 "Invalid property value",
   * ...); 0 when the failure has no number. */
  int32_t Number;
  /** For argument errors of a dispatch call: the 0-based index of the argument at fault. */
  uint32_t ArgIndex;
  MkvString Description;
  MkvString Source;
} MkvErrorInfo;

/** Frees the strings of `info` and zeroes it. */
void mkvErrorInfoClear(MkvErrorInfo* info);

/* ---- Objects -----------------------------------------------------------------------------------
 */
/* Every object is a pointer to a structure whose first member points to its table of functions.
 * The first three functions of every table are those of MkvUnknown. A pointer handed out by a call
 * carries one reference that the receiver gives back with Release. */

typedef struct MkvUnknown MkvUnknown;
typedef struct MkvUnknownVtbl {
  MkvStatus (*QueryInterface)(void* self, const MkvGuid* iid, void** object);
  uint32_t (*AddRef)(void* self);
  uint32_t (*Release)(void* self);
} MkvUnknownVtbl;
struct MkvUnknown {
  const MkvUnknownVtbl* Vtbl;
};

#define MKV_UNKNOWN_METHODS                                                   \
  MkvStatus (*QueryInterface)(void* self, const MkvGuid* iid, void** object); \
  uint32_t (*AddRef)(void* self);                                             \
  uint32_t (*Release)(void* self);

/* -- Fonts -- */

/** A font's description; sizes in points. */
typedef struct MkvFontDesc {
  MkvString Name;
  double Size;
  int16_t Bold;
  int16_t Italic;
  int16_t Underline;
  int16_t Strikethrough;
} MkvFontDesc;

typedef struct MkvFont MkvFont;
typedef struct MkvFontVtbl {
  MKV_UNKNOWN_METHODS
  /** Fills `desc`; the receiver frees desc->Name. */
  MkvStatus (*GetDesc)(MkvFont* self, MkvFontDesc* desc);
} MkvFontVtbl;
struct MkvFont {
  const MkvFontVtbl* Vtbl;
};

/** A new font object. A font is shared by reference: whoever is given it holds the same object. */
MkvStatus mkvFontCreate(const MkvFontDesc* desc, MkvFont** font);

/* -- Dispatch -- */

/** How a member is invoked; a property get may be combined with a method call. */
typedef enum MkvInvokeKind {
  MKV_INVOKE_METHOD = 1,
  MKV_INVOKE_PROPERTYGET = 2,
  MKV_INVOKE_PROPERTYPUT = 4
} MkvInvokeKind;

struct MkvTypeInfo;

/** Late-bound calls by dispatch identifier. Containers call the control through it; an event sink
 * that a container connects implements it to receive the control's events. */
typedef struct MkvDispatch MkvDispatch;
typedef struct MkvDispatchVtbl {
  MKV_UNKNOWN_METHODS
  /** The type information of this interface. */
  MkvStatus (*GetTypeInfo)(MkvDispatch* self, struct MkvTypeInfo** info);
  /** The dispatch identifier of the member `name` (UTF-8, any letter case); DISP_E_UNKNOWNNAME. */
  MkvStatus (*GetIdOfName)(MkvDispatch* self, const char* name, int32_t* dispId);
  /** Invokes member `dispId` with `args` in declaration order (a property put has its value as
   * the one argument). By-reference arguments may be written by the callee. `result` (may be NULL)
   * receives the value of a property get or of a method with a result; `error` (may be NULL) is
   * filled when the call fails. Failures: DISP_E_MEMBERNOTFOUND for an unknown identifier or a
   * kind the member lacks, DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH and DISP_E_OVERFLOW for an
   * argument (error->ArgIndex names it), DISP_E_EXCEPTION for an error raised by the member. */
  MkvStatus (*Invoke)(MkvDispatch* self, int32_t dispId, uint16_t kind, MkvVariant* args,
                      uint32_t argCount, MkvVariant* result, MkvErrorInfo* error);
} MkvDispatchVtbl;
struct MkvDispatch {
  const MkvDispatchVtbl* Vtbl;
};

/* -- Events -- */

/** The source of an object's events. */
typedef struct MkvEventSource MkvEventSource;
typedef struct MkvEventSourceVtbl {
  MKV_UNKNOWN_METHODS
  /** Connects `sink` to the event interface `iid` (CONNECT_E_NOCONNECTION for another interface).
   * Each event is a call of sink->Invoke with the event's dispatch identifier, the kind
   * MKV_INVOKE_METHOD and its arguments by reference; what the sink stores into them is what the
   * object sees when the call returns. Sinks are called in the order they were connected. */
  MkvStatus (*Advise)(MkvEventSource* self, const MkvGuid* iid, MkvDispatch* sink,
                      uint32_t* cookie);
  /** Disconnects the sink of `cookie`; CONNECT_E_NOCONNECTION when there is none. */
  MkvStatus (*Unadvise)(MkvEventSource* self, uint32_t cookie);
} MkvEventSourceVtbl;
struct MkvEventSource {
  const MkvEventSourceVtbl* Vtbl;
};

/* -- Type information -- */

typedef enum MkvTypeKind {
  MKV_TKIND_INTERFACE = 1,
  MKV_TKIND_DISPINTERFACE = 2,
  MKV_TKIND_CLASS = 3
} MkvTypeKind;

typedef enum MkvTypeFlags {
  MKV_TYPEFLAG_HIDDEN = 0x01,
  MKV_TYPEFLAG_DUAL = 0x02,
  MKV_TYPEFLAG_DISPATCHABLE = 0x04,
  MKV_TYPEFLAG_CANCREATE = 0x08,
  MKV_TYPEFLAG_CONTROL = 0x10
} MkvTypeFlags;

typedef enum MkvMemberKind {
  MKV_MEMBER_METHOD = 1,
  MKV_MEMBER_PROPERTYGET = 2,
  MKV_MEMBER_PROPERTYPUT = 4
} MkvMemberKind;

typedef enum MkvMemberFlags {
  /** Not shown by property browsers; set in code only. */
  MKV_MEMBERFLAG_NONBROWSABLE = 0x01,
  /** The default member of its interface. */
  MKV_MEMBERFLAG_DEFAULTMEMBER = 0x02
} MkvMemberFlags;

typedef enum MkvImplFlags { MKV_IMPLFLAG_DEFAULT = 0x01, MKV_IMPLFLAG_SOURCE = 0x02 } MkvImplFlags;

typedef enum MkvParamFlags { MKV_PARAMFLAG_IN = 0x01, MKV_PARAMFLAG_OUT = 0x02 } MkvParamFlags;

/** The texts below stay valid while the object that handed them out is alive. */
typedef struct MkvTypeLibAttr {
  MkvGuid Guid;
  const char* Name;
  uint16_t MajorVersion;
  uint16_t MinorVersion;
  /** File and product version, "1.0.0.3". */
  const char* FileVersion;
} MkvTypeLibAttr;

typedef struct MkvTypeAttr {
  MkvGuid Guid;
  const char* Name;
  int32_t Kind;   /* MkvTypeKind */
  uint32_t Flags; /* MkvTypeFlags */
  uint32_t MemberCount;
  uint32_t ImplementedCount;
  /** The dispatch identifier of the default member; meaningful when the type has one. */
  int32_t DefaultMemberId;
  /** The property pages a class offers. */
  uint32_t PropertyPageCount;
  const char* const* PropertyPages;
} MkvTypeAttr;

typedef struct MkvParamDesc {
  const char* Name;
  uint16_t Type;  /* MkvVarType, with MKV_VT_BYREF for a by-reference argument */
  uint16_t Flags; /* MkvParamFlags */
} MkvParamDesc;

typedef struct MkvMemberDesc {
  const char* Name;
  int32_t DispId;
  int32_t Kind;   /* MkvMemberKind */
  uint32_t Flags; /* MkvMemberFlags */
  /** The property's type or the method's result type (MKV_VT_VOID for none). */
  uint16_t Type;
  uint32_t ParamCount;
  const MkvParamDesc* Params;
  /** Empty texts where the member has none. */
  const char* HelpString;
  const char* Category;
  const char* PropertyPage;
} MkvMemberDesc;

typedef struct MkvTypeLib MkvTypeLib;
typedef struct MkvTypeInfo MkvTypeInfo;

typedef struct MkvTypeInfoVtbl {
  MKV_UNKNOWN_METHODS
  MkvStatus (*GetTypeAttr)(MkvTypeInfo* self, MkvTypeAttr* attr);
  /** Member `index` in declaration order (a property has its get and then its put);
   * DISP_E_BADINDEX past the end. */
  MkvStatus (*GetMember)(MkvTypeInfo* self, uint32_t index, MkvMemberDesc* desc);
  /** Implemented type `index` of a class with its MkvImplFlags; DISP_E_BADINDEX past the end. */
  MkvStatus (*GetImplementedType)(MkvTypeInfo* self, uint32_t index, MkvTypeInfo** info,
                                  uint32_t* implFlags);
  MkvStatus (*GetContainingTypeLib)(MkvTypeInfo* self, MkvTypeLib** lib, uint32_t* index);
} MkvTypeInfoVtbl;
struct MkvTypeInfo {
  const MkvTypeInfoVtbl* Vtbl;
};

typedef struct MkvTypeLibVtbl {
  MKV_UNKNOWN_METHODS
  MkvStatus (*GetLibAttr)(MkvTypeLib* self, MkvTypeLibAttr* attr);
  uint32_t (*GetTypeInfoCount)(MkvTypeLib* self);
  MkvStatus (*GetTypeInfo)(MkvTypeLib* self, uint32_t index, MkvTypeInfo** info);
  /** TYPE_E_ELEMENTNOTFOUND for an identifier that names no type of the library. */
  MkvStatus (*GetTypeInfoOfGuid)(MkvTypeLib* self, const MkvGuid* guid, MkvTypeInfo** info);
} MkvTypeLibVtbl;
struct MkvTypeLib {
  const MkvTypeLibVtbl* Vtbl;
};

/** The class information of an object or of a class object. */
typedef struct MkvProvideClassInfo MkvProvideClassInfo;
typedef struct MkvProvideClassInfoVtbl {
  MKV_UNKNOWN_METHODS
  MkvStatus (*GetClassInfo)(MkvProvideClassInfo* self, MkvTypeInfo** info);
} MkvProvideClassInfoVtbl;
struct MkvProvideClassInfo {
  const MkvProvideClassInfoVtbl* Vtbl;
};

/* -- Property bags -- */

/** A container's store of a control's design-time settings. Names are UTF-8 and matched exactly. */
typedef struct MkvPropertyBag MkvPropertyBag;
typedef struct MkvPropertyBagVtbl {
  MKV_UNKNOWN_METHODS
  /** `value` holds the default on entry and receives the stored value, or a copy of the default
   * when there is none. */
  MkvStatus (*Read)(MkvPropertyBag* self, const char* name, MkvVariant* value, MkvErrorInfo* error);
  /** Stores `value`; a value equal to `defaultValue` may be omitted. */
  MkvStatus (*Write)(MkvPropertyBag* self, const char* name, const MkvVariant* value,
                     const MkvVariant* defaultValue, MkvErrorInfo* error);
} MkvPropertyBagVtbl;
struct MkvPropertyBag {
  const MkvPropertyBagVtbl* Vtbl;
};

/* -- The site: the host services a container gives a control -- */

/** The two edit boxes of a control's surface. */
typedef enum MkvBox { MKV_BOX_TEXT = 0, MKV_BOX_NUMBER = 1 } MkvBox;

/** The properties of an edit box, with the variant kind that carries each. Positions are 0-based
 * and count the characters before the caret; geometry is in the surface's scale units. */
typedef enum MkvBoxProperty {
  MKV_BOXPROP_TEXT = 1,          /* String, get/set; a set that changes the text notifies Change */
  MKV_BOXPROP_SELSTART = 2,      /* Int32, get/set */
  MKV_BOXPROP_SELLENGTH = 3,     /* Int32, get/set */
  MKV_BOXPROP_SELTEXT = 4,       /* String, get */
  MKV_BOXPROP_MAXLENGTH = 5,     /* Int32, get/set */
  MKV_BOXPROP_ENABLED = 6,       /* Boolean, set */
  MKV_BOXPROP_VISIBLE = 7,       /* Boolean, set */
  MKV_BOXPROP_LOCKED = 8,        /* Boolean, set */
  MKV_BOXPROP_BACKCOLOR = 9,     /* Colour, set */
  MKV_BOXPROP_PASSWORDCHAR = 10, /* String, set */
  MKV_BOXPROP_FONT = 11,         /* Font, get/set */
  MKV_BOXPROP_HEIGHT = 12,       /* Single, get/set */
  MKV_BOXPROP_WIDTH = 13,        /* Single, get/set */
  MKV_BOXPROP_TOP = 14,          /* Single, set */
  MKV_BOXPROP_LEFT = 15,         /* Single, set */
  /* Boolean, set: the control keeps the box's text in its mask's shape and writes every edit of a
   * typed character, Backspace, Enter and Delete itself, so the box makes none of its own; a paste
   * is typed through the keys, a cut and the menu's Delete delete by the Delete key. */
  MKV_BOXPROP_MASKED = 16
} MkvBoxProperty;

/** Everything a control takes from its container: its surface with the ambient and extender
 * properties, its two edit boxes and label, and the locale services. A call that the container
 * refuses returns a failure and, when it raises a numbered error, fills `error`. */
typedef struct MkvSite MkvSite;
typedef struct MkvSiteVtbl {
  MKV_UNKNOWN_METHODS
  /* The surface. */
  MkvStatus (*SetScaleMode)(MkvSite* self, int16_t scaleMode, MkvErrorInfo* error);
  MkvStatus (*Repaint)(MkvSite* self, MkvErrorInfo* error);
  /** MKV_TRUE in the running application, MKV_FALSE in a designer. */
  MkvStatus (*GetAmbientUserMode)(MkvSite* self, int16_t* userMode, MkvErrorInfo* error);
  /** The container's scale units as a name ("Twip", "Pixel", ...). */
  MkvStatus (*GetAmbientScaleUnits)(MkvSite* self, MkvString* units, MkvErrorInfo* error);
  MkvStatus (*GetExtenderSize)(MkvSite* self, double* height, double* width, MkvErrorInfo* error);
  MkvStatus (*SetExtenderHeight)(MkvSite* self, double height, MkvErrorInfo* error);
  /** The control's property `name` (UTF-8) changed. */
  MkvStatus (*PropertyChanged)(MkvSite* self, const char* name, MkvErrorInfo* error);
  /* The edit boxes. */
  MkvStatus (*GetBoxProperty)(MkvSite* self, int32_t box, int32_t property, MkvVariant* value,
                              MkvErrorInfo* error);
  MkvStatus (*SetBoxProperty)(MkvSite* self, int32_t box, int32_t property, const MkvVariant* value,
                              MkvErrorInfo* error);
  MkvStatus (*SetBoxFocus)(MkvSite* self, int32_t box, MkvErrorInfo* error);
  /** Who receives the box's notifications (NULL for nobody): the site calls sink->Invoke with the
   * dispatch identifiers and by-reference arguments of the control's own events (Change 1 ...
   * DblClick 9) and honours what the sink stores into them. */
  MkvStatus (*SetBoxEvents)(MkvSite* self, int32_t box, MkvDispatch* sink, MkvErrorInfo* error);
  /* The label. */
  MkvStatus (*GetLabelFont)(MkvSite* self, MkvFont** font, MkvErrorInfo* error);
  /* The locale. */
  /** `value` formatted with a format text such as "#,###.##" under the locale's separators. */
  MkvStatus (*FormatNumber)(MkvSite* self, double value, MkvString format, MkvString* result,
                            MkvErrorInfo* error);
  /** Text as a number under the locale's separators; error 13 for text that is no number. */
  MkvStatus (*ParseNumber)(MkvSite* self, MkvString text, double* value, MkvErrorInfo* error);
  /** The character of a key-press code in the locale's code page, and back (63 when none). */
  MkvStatus (*CharFromCode)(MkvSite* self, int16_t code, MkvChar* ch, MkvErrorInfo* error);
  MkvStatus (*CodeFromChar)(MkvSite* self, MkvChar ch, int16_t* code, MkvErrorInfo* error);
} MkvSiteVtbl;
struct MkvSite {
  const MkvSiteVtbl* Vtbl;
};

/* -- The control object's life in its container -- */

typedef struct MkvControl MkvControl;
typedef struct MkvControlVtbl {
  MKV_UNKNOWN_METHODS
  /** Initialises a newly placed control with its defaults. */
  MkvStatus (*InitNew)(MkvControl* self, MkvErrorInfo* error);
  /** Loads saved settings from `bag`. */
  MkvStatus (*Load)(MkvControl* self, MkvPropertyBag* bag, MkvErrorInfo* error);
  /** Saves the settings into `bag`. */
  MkvStatus (*Save)(MkvControl* self, MkvPropertyBag* bag, MkvErrorInfo* error);
  /** The container changed the control's size (read back from the extender). */
  MkvStatus (*Resize)(MkvControl* self, MkvErrorInfo* error);
  /** The ambient property `name` (UTF-8) changed. */
  MkvStatus (*AmbientChanged)(MkvControl* self, const char* name, MkvErrorInfo* error);
} MkvControlVtbl;
struct MkvControl {
  const MkvControlVtbl* Vtbl;
};

/* -- Class objects -- */

typedef struct MkvClassFactory MkvClassFactory;
typedef struct MkvClassFactoryVtbl {
  MKV_UNKNOWN_METHODS
  /** A new instance on `site`, as interface `iid`. The instance holds a reference on the site and
   * uses the site's objects until it is released. Failures: E_POINTER, E_NOINTERFACE, or the
   * status of the site's refusal during start-up (with `error` filled). */
  MkvStatus (*CreateInstance)(MkvClassFactory* self, MkvSite* site, const MkvGuid* iid,
                              void** object, MkvErrorInfo* error);
  /** A non-zero `lock` keeps the library loaded; zero gives one such lock back
   * (E_UNEXPECTED when none is held). */
  MkvStatus (*LockServer)(MkvClassFactory* self, int32_t lock);
} MkvClassFactoryVtbl;
struct MkvClassFactory {
  const MkvClassFactoryVtbl* Vtbl;
};

/* ---- The registry ------------------------------------------------------------------------------
 */
/* The registry is a directory that the container names through the environment variable
 * MKVORN_REGISTRY. A key is a folder; a value is a file in it, the key's default value the file
 * "@". Libraries write their records into it when registered and remove them when unregistered,
 * holding the directory's lock (flock, exclusive) meanwhile; readers hold it shared. A value holds
 * at most 1 MiB. */

#define MKV_REGISTRY_VARIABLE "MKVORN_REGISTRY"

/** The registry's directory, or NULL when the container named none. */
const char* mkvRegistryPath(void);
/** The value `name` (NULL for the default value) of `key` ("CLSID/{...}/InprocServer32"), as
 * UTF-8 from malloc (free with mkvFree). REGDB_E_READREGDB when there is no registry, or when a
 * key on the way is not a folder or the value not a regular file (symbolic links below the
 * registry are not followed), or the value is larger than 1 MiB; S_FALSE with *value NULL when
 * the value does not exist. */
MkvStatus mkvRegistryGetValue(const char* key, const char* name, char** value);
/** The class identifier registered for a programmatic name such as "mkVorn.maskVorn";
 * REGDB_E_CLASSNOTREG when it is not registered. */
MkvStatus mkvRegistryClassOfProgId(const char* progId, MkvGuid* clsid);
/** The path of the library that implements `clsid`; REGDB_E_CLASSNOTREG when none. */
MkvStatus mkvRegistryLibraryOfClass(const MkvGuid* clsid, char** libraryPath);

/* ---- The entry points of a control library ----------------------------------------------------
 */

/** Writes the library's class and type-library records into the registry. SELFREG_E_CLASS when
 * the registry is not named, missing or read-only; nothing is left half-written. */
typedef MkvStatus (*MkvDllRegisterServerFn)(void);
/** Removes exactly the records that registering wrote. */
typedef MkvStatus (*MkvDllUnregisterServerFn)(void);
/** The class object of `clsid` as interface `iid` (MKV_IID_ClassFactory, MKV_IID_Unknown or
 * MKV_IID_ProvideClassInfo). CLASS_E_CLASSNOTAVAILABLE for a class the library does not have. */
typedef MkvStatus (*MkvDllGetClassObjectFn)(const MkvGuid* clsid, const MkvGuid* iid,
                                            void** object);
/** S_OK when no object of the library is alive and no lock is held, else S_FALSE. */
typedef MkvStatus (*MkvDllCanUnloadNowFn)(void);

#ifdef __cplusplus
}
#endif

/* NOLINTEND(modernize-*,readability-identifier-naming) */
