// Undelete: lists the diskettes the user deleted and clears the mark of the one chosen, so it
// is back in searches and reports with all its files.
#pragma once

void UndeleteDisk();
