#include "CodeStyle.h"

#include "jobstore/styles/DezDbxStyles.h"

namespace zul_codes {
int CurrentStyleCodeKind() {
    CDezDbxStyles* styles = CDezDbxStyles::instance();
    return styles ? styles->getCurrentStyle().e_2 : 0;
}

bool CurrentStyleHasBothCodeFlags() {
    CDezDbxStyles* styles = CDezDbxStyles::instance();
    if (!styles) return false;
    const StylePreferences& style = styles->getCurrentStyle();
    return style.b_6 && style.b_7;
}
} // namespace zul_codes
