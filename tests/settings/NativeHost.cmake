# The browser extension's host: its messages in process, and the real program spoken to as a
# browser would, through its manifests and launcher too.
vorlix_add_test(settings_native_host_messaging_test SOURCES NativeHostMessagingTest.cpp)
vorlix_add_test(settings_native_host_process_test
    SOURCES NativeHostProcessTest.cpp NativeHostManifestsTest.cpp NativeHostRun.cpp TIMEOUT 240)
add_dependencies(settings_native_host_process_test vorlix)
