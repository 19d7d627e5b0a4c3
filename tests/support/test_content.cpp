#include "core/content_tables.h"

// Test programs link no demo content; each test fills this with its fixture.
ContentTables Content;
