#pragma once
// Every scene of the game by build index. The program calls RegisterScenes once, after the
// engine and its systems exist and before the first scene loads.
void RegisterScenes();
