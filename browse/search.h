// File search: Find asks for a text and lists every live diskette whose label, description,
// location or one of whose file names contains it; Search again repeats the last text
// without asking. The user then opens the listed diskettes one after the other.
#pragma once

// again false: Find (the prompt first); true: Search again with the remembered SearchText.
void SearchCatalog(bool again);
