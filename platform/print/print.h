#pragma once
// The print engine: layouts (report.h), laid-out pages (document.h), paper
// (paper.h), fonts (fonts.h), painting and files (render.h), preview and
// printer (output.h), plain-text slips (slip.h).

#include "platform/print/document.h"
#include "platform/print/fonts.h"
#include "platform/print/output.h"
#include "platform/print/paper.h"
#include "platform/print/render.h"
#include "platform/print/report.h"
#include "platform/print/rowset.h"
#include "platform/print/slip.h"
