# cmake -DVOICE=... -DTEXT=... -DOUT=... -DWORK=... -P VoiceSampleStandIn.cmake
# One stand-in voice sample: the on-device voice speaking TEXT, 24 kHz mono, exactly 6.29 s, as MP3.
execute_process(COMMAND espeak-ng -v ${VOICE} -w ${WORK}.wav "${TEXT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "espeak-ng could not speak the stand-in sample for ${OUT}")
endif()
execute_process(COMMAND sox ${WORK}.wav -r 24000 -c 1 ${WORK}-24k.wav pad 0 7 trim 0 6.29
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "sox could not shape the stand-in sample for ${OUT}")
endif()
execute_process(COMMAND lame --quiet -m m --resample 24 -V 9 ${WORK}-24k.wav ${OUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lame could not encode the stand-in sample for ${OUT}")
endif()
file(REMOVE ${WORK}.wav ${WORK}-24k.wav)
