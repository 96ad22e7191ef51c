# Given to Qt's own configure (CMAKE_PROJECT_INCLUDE) by qt.sh: once all of
# Qt's targets exist, the large C++ ones compile their sources in batches of
# eight, one compiler run a batch (a unity build). Each header is then read
# and each template instantiated once a batch instead of once a source: the
# build takes about half the processor time.
#
# Qt 6.4's sources were not all written for it. A source stays alone when,
# in a batch, it failed to compile or link (names that clash with another
# source's, the compatibility sources that must see their own macros), or
# when it defines or undefines a macro before its first include or redefines
# another's, so that no macro of one source reaches the next. Harfbuzz is
# written to be built as one source.
set(veltrask_unity_targets
  Core Gui Widgets PrintSupport BundledHarfbuzz
  QWindowsIntegrationPlugin QWindowsVistaStylePlugin QOffscreenIntegrationPlugin
  QMinimalIntegrationPlugin QWindowsPrinterSupportPlugin)
set(veltrask_unity_alone
  # failed in a batch
  src/corelib/compat/removed_api.cpp
  src/corelib/global/qlogging.cpp
  src/corelib/global/qrandom.cpp
  src/corelib/io/qbuffer.cpp
  src/corelib/io/qurlquery.cpp
  src/corelib/io/qurlrecode.cpp
  src/corelib/kernel/qmetaobjectbuilder.cpp
  src/corelib/serialization/qcborstreamwriter.cpp
  src/corelib/text/qstring.cpp
  src/corelib/text/qunicodetools.cpp
  src/corelib/time/qjalalicalendar.cpp
  src/gui/kernel/qplatformintegrationfactory.cpp
  src/gui/kernel/qwindowsysteminterface.cpp
  src/gui/text/windows/qwindowsfontengine.cpp
  src/gui/util/qpkmhandler.cpp
  src/widgets/accessible/qaccessiblewidgets.cpp
  src/widgets/compat/removed_api.cpp
  src/plugins/styles/windowsvista/qwindowsxpstyle.cpp
  # a macro before the first include, or one redefined
  src/corelib/global/qsimd.cpp
  src/corelib/io/qdebug.cpp
  src/corelib/kernel/qsocketnotifier.cpp
  src/corelib/mimetypes/qmimemagicrule.cpp
  src/corelib/mimetypes/qmimemagicrulematcher.cpp
  src/corelib/mimetypes/qmimetypeparser.cpp
  src/corelib/serialization/qcborcommon.cpp
  src/corelib/text/qbytearraymatcher.cpp
  src/corelib/text/qchar.cpp
  src/corelib/tools/qhash.cpp
  src/gui/image/qpixmapcache.cpp
  src/widgets/dialogs/qfiledialog.cpp
  src/printsupport/platform/windows/qwindowsprintersupport.cpp
  src/plugins/platforms/windows/qwindowsdialoghelpers.cpp
  src/plugins/platforms/windows/qwindowspointerhandler.cpp
  src/plugins/platforms/windows/qwindowsservices.cpp
  src/plugins/platforms/windows/qwindowssystemtrayicon.cpp
  src/plugins/platforms/windows/qwindowstheme.cpp
  src/plugins/platforms/windows/qwindowswindow.cpp)

function(veltrask_qt_unity_build)
  foreach(target IN LISTS veltrask_unity_targets)
    if(NOT TARGET ${target})
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    get_target_property(directory ${target} SOURCE_DIR)
    foreach(source IN LISTS veltrask_unity_alone)
      set_source_files_properties(${CMAKE_SOURCE_DIR}/${source} DIRECTORY ${directory}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endforeach()
endfunction()
if(VELTRASK_QT_UNITY_BUILD)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL veltrask_qt_unity_build)
endif()
