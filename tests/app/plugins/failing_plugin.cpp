// A plug-in for the tests whose window never opens.

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const char16_t* GetCaption(void*)
{
    return u"坏插件";
}

extern "C" Q_DECL_EXPORT int ShowDLLForm(void*, const char16_t*, const char16_t*)
{
    return 1;
}
