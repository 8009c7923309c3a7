#include "interface_files/ProjectionFile.h"
