// Gives every schema macro that the including pass left undefined an empty expansion. Included
// before each expansion of defs/all.def; defs/macros_undef.h undoes it.
#ifndef QN_STRUCT
#define QN_STRUCT(T)
#endif
#ifndef QN_FIELD
#define QN_FIELD(T, f, S, Ty)
#endif
#ifndef QN_FIELD_AS
#define QN_FIELD_AS(T, f, printed, S, Ty) QN_FIELD(T, f, S, Ty)
#endif
#ifndef QN_END_STRUCT
#define QN_END_STRUCT(T)
#endif
#ifndef QN_UNION
#define QN_UNION(T)
#endif
#ifndef QN_VARIANT
#define QN_VARIANT(T, V, P)
#endif
#ifndef QN_END_UNION
#define QN_END_UNION(T)
#endif
#ifndef QN_TEXT_ENUM
#define QN_TEXT_ENUM(T)
#endif
#ifndef QN_TEXT_ITEM
#define QN_TEXT_ITEM(T, V, text)
#endif
#ifndef QN_END_TEXT_ENUM
#define QN_END_TEXT_ENUM(T)
#endif
#ifndef QN_UNIT_ENUM
#define QN_UNIT_ENUM(T)
#endif
#ifndef QN_UNIT_ITEM
#define QN_UNIT_ITEM(T, V)
#endif
#ifndef QN_END_UNIT_ENUM
#define QN_END_UNIT_ENUM(T)
#endif
