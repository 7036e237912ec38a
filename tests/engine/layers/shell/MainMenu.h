#include "sales/SaleWindow.h"
#include "ui/Grid.h"
