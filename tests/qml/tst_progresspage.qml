import QtTest 1.12
TestCase { name: "placeholder" }
