#include "ui/Grid.h"
