/*
 * Gives the shared globals their storage and start values, drive A: included.
 */
#include "util/globals.h"

std::string MsgText;
std::string MsgTitle;
std::string MsgButtons;
int16_t IoStatus = 0;
bool CatalogChanged = false;
char DriveLetter = 'A';
uint8_t DriveIndex = 0;
std::string StartDirectory;
std::string ReportFileName;
