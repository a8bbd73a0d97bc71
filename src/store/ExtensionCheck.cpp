// filled by the exceptions/extension work
#include "store/ExtensionCheck.h"

namespace varsen {

ExtensionCheckOutcome VerifyExtensions(Workspace&) {
    return ExtensionCheckOutcome::Checked;
}

}  // namespace varsen
