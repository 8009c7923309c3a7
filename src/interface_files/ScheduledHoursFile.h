// Filled in by the change that adds this writer.
#pragma once
