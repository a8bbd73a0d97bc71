#pragma once
// Checking the extension file against its clean copy at every opening.
namespace varsen {
struct Workspace;
enum class ExtensionCheckOutcome { Checked, RebuildNextTime, Cancelled };
ExtensionCheckOutcome VerifyExtensions(Workspace& ws);
}  // namespace varsen
