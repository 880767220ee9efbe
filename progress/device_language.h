#pragma once
// The device language, as the process locale gives it.
//
// A locale reads "language[_territory][.codeset][@modifier]" (POSIX) or
// "language[-script][-region]" (BCP 47); only the language, and for Chinese
// whether anything follows it, matters here. Chinese has three device
// values: generic Chinese, Simplified and Traditional, and only the generic
// one has a column of its own. A POSIX locale names generic Chinese when it
// is the bare language "zh" (a codeset or modifier may follow: "zh.UTF-8");
// any territory or script ("zh_CN", "zh_TW", "zh-Hans", "zh_Hant_TW") is the
// Simplified or Traditional form and reads as English like every language
// without a column. "C", "POSIX" and the empty locale are English too.
#include <functional>
#include <string>
#include <string_view>

#include "progress/language_names.h"

// The first non-empty of LC_ALL, LC_MESSAGES and LANG, as the C library
// ranks them; "" when none is set. `lookup` is getenv or a test's table.
std::string LocaleFromEnvironment(const std::function<const char*(const char*)>& lookup);

LanguageName LanguageFromLocale(std::string_view locale);
