# Units that a unity build (the test command's) compiles each on its own: a
# helper of theirs, file-local, shares its name with one of a unit beside them,
# so in one batch the two would clash or one would be called for the other.
# A new clash shows as a redefinition or ambiguity error, or as a test that
# fails only in the test command's build: add the unit here or rename the helper.
set(PARVOLITE_UNITY_ALONE
    app/mainform.cpp
    channels/ov02kind.cpp
    devices/family-twosystem/klrtwomodelexport.cpp
    devices/family-twosystem/klrtworecords.cpp
    devices/kit/datafile/sheetexport.cpp
    devices/kit/klr/klrpages.cpp
    devices/kit/klr/klrrecords.cpp
    devices/klr100/klr100datafile.cpp
    devices/va01/va01export.cpp
    devices/va01/va01initblock.cpp
    tests/app/klrpower_test.cpp
    tests/app/mainform_test.cpp
    tests/app/testframe_test.cpp
    tests/channels/comprt_test.cpp
    tests/channels/gprs_frames_test.cpp
    tests/channels/moxachanel_test.cpp
    tests/channels/ov02_queue_test.cpp
    tests/channels/socketcore_test.cpp
    tests/devices/family-onesystem/klrone_frame_test.cpp
    tests/devices/family-onesystem/klrone_records_test.cpp
    tests/devices/gu03/gu03pty_test.cpp
    tests/devices/kit/klr/klrexport_test.cpp
    tests/devices/kit/ringtransfer/ringtransfer_test.cpp
    tests/devices/va01/endtoend_test.cpp
    tests/devices/va01/exchange_test.cpp
    tests/fuzz/targets/klrtwo_answers.cpp
    tests/platform/spreadsheet_test.cpp
    tests/services/saveselect_test.cpp
    tests/sim/klrtwoinstrument.cpp
)
