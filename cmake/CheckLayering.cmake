# Fails when a routine source (outside a "ui" or "print" folder) includes a
# header of Qt Gui, Widgets or PrintSupport: routines link Qt Core and Sql
# only.  The print engine measures text with Qt Gui and has its own library.
set(bad "")
foreach(dir ${DIRS})
  file(GLOB_RECURSE files "${dir}/*.h" "${dir}/*.cpp")
  foreach(f ${files})
    file(RELATIVE_PATH rel "${dir}" "${f}")
    if(rel MATCHES "^(ui|print)/")
      continue()
    endif()
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](QtGui|QtWidgets|QtPrintSupport|QWidget|QDialog|QMainWindow|QMessageBox|QFileDialog|QPainter|QPrinter|QApplication|QFont|QPixmap|QImage|QColor|QLabel|QLineEdit|QComboBox|QTableView|QPushButton|platform/ui/)")
    if(lines)
      list(APPEND bad "${f}: ${lines}")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" msg "${bad}")
  message(FATAL_ERROR "routine sources use the user interface:\n${msg}")
endif()

# Fails with `what` where a line of a source under `frame` matches `regex`.
function(check_sources frame regex what)
  set(found "")
  file(GLOB_RECURSE files "${ROOT}/${frame}/*.h" "${ROOT}/${frame}/*.cpp")
  foreach(f ${files})
    file(STRINGS "${f}" lines REGEX "${regex}")
    if(lines)
      list(APPEND found "${f}: ${lines}")
    endif()
  endforeach()
  if(found)
    string(REPLACE ";" "\n" msg "${found}")
    message(FATAL_ERROR "${what}:\n${msg}")
  endif()
endfunction()

# A frame names none of the folders that stand on it: nothing under `frame`
# includes a header of the folders `above`.
function(check_frame frame above what)
  check_sources(${frame} "^[ \t]*#[ \t]*include[ \t]*\"(${above})/" "${what}")
endfunction()

# A frame's code names none of the kinds' tables, columns and forms: no
# string under `frame` starts with one of `names`.
function(check_names frame names what)
  check_sources(${frame} "\"(${names})" "${what}")
endfunction()

# The bill frame names no bill kind; the list frame names no kind and no
# subsystem.  Both stand on core/ and platform/ alone: the pickers of
# masterdata/ hand their codes back through core/hand_back.h.
check_frame(bills "purchasing|sales|inventory|settlement|reports|maintenance|masterdata" "the bill frame names a bill kind or the master data")
check_frame(listing "bills|purchasing|sales|inventory|settlement|reports|maintenance|masterdata" "the list frame names a kind or a subsystem")
# The reports and the maintenance read the bills through the frames and
# write rows through platform/bound_rows.h, never through inventory/.
check_frame(reports "inventory" "the reports reach into inventory/")
check_frame(maintenance "inventory" "the maintenance reaches into inventory/")
# The partner, its prices and the order link are the kinds' to declare.
check_names(bills "gfdm|xfdm|gfmc|xfmc|buy1_|reshow_|ck_inprice|ck_show|rate_in|tax_rate_show|in_price|show_price|Tgfdm|Txfdm"
            "the bill frame names a partner, price or order column of a kind")
message(STATUS "layering: routine sources use Qt Core and Sql only; the bill and list frames name no kind nor the master data; "
               "the reports and the maintenance stay off inventory/")
