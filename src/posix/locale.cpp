// The decimal separator of a locale, read through a locale object of its own (newlocale), so
// the process's locale never changes.
#include "posix/locale.h"

#include <langinfo.h>
#include <locale.h>

namespace posix {

Locale::Locale(const char* name) {
  const locale_t numeric = ::newlocale(LC_NUMERIC_MASK, name, locale_t{});
  if (numeric == locale_t{}) return;
  // A separator of more than one byte (none in use has one) keeps its first byte.
  const char* radix = ::nl_langinfo_l(RADIXCHAR, numeric);
  if (radix != nullptr && radix[0] != '\0') separator_ = radix[0];
  ::freelocale(numeric);
}

}  // namespace posix
